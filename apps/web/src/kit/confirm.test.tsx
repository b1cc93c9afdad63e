// @vitest-environment jsdom
// Tests of the confirm dialog.
import { act, cleanup, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it } from "vitest";
import { ConfirmHost, confirmAction } from "./confirm";

afterEach(cleanup);

describe("confirmAction", () => {
  it("shows one request at a time; Escape and Cancel answer no, the confirm button yes", async () => {
    const user = userEvent.setup({ delay: null });
    render(<ConfirmHost />);
    let first!: Promise<boolean>;
    let second!: Promise<boolean>;
    let third!: Promise<boolean>;
    act(() => {
      first = confirmAction({ title: "Delete rule?", message: "It goes for good." });
      second = confirmAction({ title: "Archive?", message: "Later.", confirmLabel: "Archive", danger: false });
      third = confirmAction({ title: "Last?", message: "Really." });
    });
    expect(screen.getAllByRole("dialog")).toHaveLength(1);
    const dialog = screen.getByRole("dialog");
    expect(within(dialog).getByText("Delete rule?")).toBeTruthy();
    expect(within(dialog).getByRole("button", { name: "Confirm" }).getAttribute("data-variant")).toBe("danger");
    await user.keyboard("{Escape}");
    await expect(first).resolves.toBe(false);
    const next = await screen.findByRole("dialog", { name: "Archive?" });
    expect(within(next).getByRole("button", { name: "Archive" }).getAttribute("data-variant")).toBe("primary");
    await user.click(within(next).getByRole("button", { name: "Archive" }));
    await expect(second).resolves.toBe(true);
    await user.click(within(await screen.findByRole("dialog", { name: "Last?" })).getByRole("button", { name: "Cancel" }));
    await expect(third).resolves.toBe(false);
  });
});
