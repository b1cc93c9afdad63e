// The logo: the product's mark and word, drawn in the current theme.
import { useId } from "react";

/** The product name used in the start screens' and the welcome page's texts. */
export const productName = "Tallybrook";

/** The mark: a magnifier over a bar chart on a rounded square in the theme's accent gradient. */
export function LogoMark({ size = 28, title }: { size?: number; title?: string }) {
  const gradient = `logo-${useId().replace(/[^A-Za-z0-9_-]/g, "")}`;
  const a11y = title ? { role: "img", "aria-label": title } : { "aria-hidden": true };
  return (
    <svg className="logo-mark" width={size} height={size} viewBox="0 0 32 32" {...a11y}>
      <defs>
        <linearGradient id={gradient} x1="0" y1="0" x2="1" y2="1">
          <stop offset="0" style={{ stopColor: "var(--vrn-accent-400)" }} />
          <stop offset="1" style={{ stopColor: "var(--vrn-accent-700)" }} />
        </linearGradient>
      </defs>
      <rect width="32" height="32" rx="9" fill={`url(#${gradient})`} />
      <g fill="none" stroke="#ffffff" strokeLinecap="round">
        <circle cx="14" cy="14" r="8.2" strokeWidth="2.4" />
        <path d="M10.6 17.6V15.2M14 17.6V12.6M17.4 17.6V10.4" strokeWidth="2.2" />
        <path d="M20.2 20.2L25.6 25.6" strokeWidth="3" />
      </g>
    </svg>
  );
}

/** The mark and the product word, its second half in the accent colour. */
export function Logo({ size = 28, collapsible = false }: { size?: number; collapsible?: boolean }) {
  return (
    <span className="logo" data-collapsible={collapsible ? "" : undefined}>
      <LogoMark size={size} />
      <span className="logo-word" style={{ fontSize: Math.round(size * 0.66) }}>
        {productName.slice(0, 5)}
        <span className="logo-accent">{productName.slice(5)}</span>
      </span>
    </span>
  );
}
