// The icon of a savings tip's kind.
const kindIcons: Record<string, string> = { subscription: "repeat", budget: "target", fees: "alert", savings: "wallet" };

export function tipIcon(kind: unknown): string {
  const name = String(kind ?? "");
  return Object.hasOwn(kindIcons, name) ? kindIcons[name]! : "sparkle";
}
