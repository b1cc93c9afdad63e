// Tests of what the passcode dialog refuses.
import { describe, expect, it } from "vitest";
import { passcodeProblem } from "./passcode-dialog";

describe("passcodeProblem", () => {
  it.each([
    ["", "", null],
    ["abc", "", "Use at least 4 characters."],
    ["abc", "abc", "Use at least 4 characters."],
    ["abcd", "", null],
    ["abcd", "abce", "The passcodes don’t match."],
    ["abcd", "abc", "The passcodes don’t match."],
    ["abcd", "abcd", null],
    ["", "abcd", "The passcodes don’t match."],
  ])("passcode %j with confirmation %j: %s", (passcode, confirmation, problem) => {
    expect(passcodeProblem(passcode, confirmation)).toBe(problem);
  });
});
