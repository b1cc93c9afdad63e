// @vitest-environment jsdom
// Tests of the kit's form controls.
import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Button } from "./controls";
import { Select, Switch, TextField } from "./fields";

afterEach(cleanup);

describe("form controls", () => {
  it("a field with an error marks its control invalid and shows the error after the description", () => {
    render(<TextField label="Email" description="We never share it." error="Enter an email address." defaultValue="x" />);
    const input = screen.getByLabelText("Email");
    expect(input.hasAttribute("data-invalid")).toBe(true);
    const texts = [...document.querySelectorAll(".vrn-field-description, .vrn-field-error")].map((e) => e.textContent);
    expect(texts).toEqual(["We never share it.", "Enter an email address."]);
  });

  it("a select shows its placeholder and reports the chosen value", async () => {
    const user = userEvent.setup({ delay: null });
    const onChange = vi.fn();
    render(<Select label="Frequency" options={[{ value: "monthly", label: "Monthly" }, { value: "yearly", label: "Yearly" }]} onChange={onChange} />);
    expect(screen.getByText("Choose…")).toBeTruthy();
    await user.click(screen.getByRole("combobox"));
    await user.click(await screen.findByRole("option", { name: "Yearly" }));
    expect(onChange).toHaveBeenCalledWith("yearly");
    expect(screen.getByRole("combobox").textContent).toContain("Yearly");
  });

  it("a switch reports its state", async () => {
    const user = userEvent.setup({ delay: null });
    const onChange = vi.fn();
    render(<Switch label="Share with assistants" onChange={onChange} />);
    await user.click(screen.getByRole("switch"));
    expect(onChange).toHaveBeenCalledWith(true);
  });

  it("a loading button is busy, disabled and still focusable", () => {
    render(<Button loading icon="plus">Add</Button>);
    const button = screen.getByRole("button", { name: "Add" });
    expect(button.getAttribute("aria-busy")).toBe("true");
    expect(button.hasAttribute("data-disabled")).toBe(true);
    button.focus();
    expect(document.activeElement).toBe(button);
    expect(button.querySelector(".vrn-spinner")).toBeTruthy();
  });
});
