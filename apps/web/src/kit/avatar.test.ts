// Tests of the avatar's initials and colours.
import { describe, expect, it } from "vitest";
import { avatarHue, initials } from "./avatar";

describe("avatar", () => {
  it.each([
    ["You", 89],
    ["", 203],
  ])("hue of %j is %i", (name, hue) => {
    expect(avatarHue(name)).toBe(hue);
  });

  it("hue stays in range for text beyond the basic plane", () => {
    const hue = avatarHue("Zoë 😀 Müller");
    expect(hue).toBeGreaterThanOrEqual(0);
    expect(hue).toBeLessThan(360);
  });

  it.each([
    ["three words", "ada lovelace byron", "AL"],
    ["blanks around and between", "  grace   hopper ", "GH"],
    ["one word", "linus", "L"],
    ["empty", "", ""],
    ["only blanks", "   ", ""],
  ])("initials: %s", (_label, name, expected) => {
    expect(initials(name)).toBe(expected);
  });
});
