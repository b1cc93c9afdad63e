// A round avatar: the picture when one is given, else the initials on a gradient that is stable
// for each name.

/** The name's hue: FNV-1a over the first UTF-16 unit of each code point, MurmurHash3's finaliser, mod 360. */
export function avatarHue(name: string): number {
  let hash = 2166136261;
  for (const char of name) {
    hash ^= char.charCodeAt(0);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  hash ^= hash >>> 16;
  hash = Math.imul(hash, 2246822507) >>> 0;
  hash ^= hash >>> 13;
  hash = Math.imul(hash, 3266489909) >>> 0;
  hash ^= hash >>> 16;
  return (hash >>> 0) % 360;
}

/** First letters of the first two words, upper-cased. */
export function initials(name: string): string {
  return name
    .split(/\s+/)
    .filter((part) => part !== "")
    .slice(0, 2)
    .map((part) => (String.fromCodePoint(part.codePointAt(0) ?? 0)).toUpperCase())
    .join("");
}

export function avatarBackground(name: string): string {
  const hue = avatarHue(name);
  return `linear-gradient(135deg, hsl(${hue} 70% 58%), hsl(${(hue + 40) % 360} 70% 45%))`;
}

export interface AvatarProps {
  name: string;
  image?: string;
  size?: number;
}

export function Avatar({ name, image, size = 40 }: AvatarProps) {
  const style = { width: size, height: size, fontSize: size * 0.38 };
  if (image) {
    return <img className="vrn-avatar" src={image} alt="" aria-hidden="true" style={style} />;
  }
  return (
    <span className="vrn-avatar" aria-hidden="true" style={{ ...style, background: avatarBackground(name) }}>
      {initials(name)}
    </span>
  );
}
