// Pieces the money screens share: the key-figure tile, the titled card and the segmented control.
import type { ReactNode } from "react";
import { Avatar, Icon } from "../kit";
import { routeHref } from "../data/router";
import "./panels.css";

export interface FigureTileProps {
  label: string;
  value: ReactNode;
  icon: string;
  hint?: ReactNode;
}

/** One key figure: its icon at the top right, the label, the value large and an optional hint. */
export function FigureTile({ label, value, icon, hint }: FigureTileProps) {
  return (
    <div className="figure-tile">
      <span className="figure-tile-icon" aria-hidden="true">
        <Icon name={icon} size={20} />
      </span>
      <span className="figure-tile-label">{label}</span>
      <strong className="figure-tile-value">{value}</strong>
      {hint !== undefined && hint !== null ? <span className="figure-tile-hint">{hint}</span> : null}
    </div>
  );
}

export function FigureRow({ children }: { children: ReactNode }) {
  return <div className="figure-row">{children}</div>;
}

export interface PanelProps {
  title?: ReactNode;
  note?: ReactNode;
  /** A link at the right of the title: its text and workspace route. */
  link?: { label: string; route: string };
  /** The accessible name when the card has no title. */
  label?: string;
  className?: string;
  children?: ReactNode;
}

/** A card of a money screen, with an optional title row. */
export function Panel({ title, note, link, label, className, children }: PanelProps) {
  const name = label ?? (typeof title === "string" ? title : undefined);
  const labelled = name !== undefined ? { "aria-label": name } : {};
  return (
    <section className={className ? `panel ${className}` : "panel"} {...labelled}>
      {title !== undefined || link ? (
        <header className="panel-head">
          <div className="panel-titles">
            {title !== undefined ? <h2 className="panel-title">{title}</h2> : null}
            {note !== undefined ? <p className="panel-note">{note}</p> : null}
          </div>
          {link ? (
            <a className="panel-link" href={routeHref(link.route)}>
              {link.label}
            </a>
          ) : null}
        </header>
      ) : null}
      {children}
    </section>
  );
}

export interface SegmentedProps<T extends string> {
  label: string;
  options: ReadonlyArray<{ value: T; label: string }>;
  value: T;
  onChange: (value: T) => void;
}

/** A row of buttons of which one is chosen; the chosen one is pressed. */
export function Segmented<T extends string>({ label, options, value, onChange }: SegmentedProps<T>) {
  return (
    <div className="segmented" role="group" aria-label={label}>
      {options.map((option) => (
        <button
          key={option.value}
          type="button"
          className="segmented-option"
          aria-pressed={option.value === value}
          onClick={() => onChange(option.value)}
        >
          {option.label}
        </button>
      ))}
    </div>
  );
}

export interface ListRowProps {
  title: ReactNode;
  /** The muted line under the title. */
  detail?: ReactNode;
  /** Shows the avatar of this name before the texts. */
  avatar?: string;
  muted?: boolean;
  /** What stands at the right: amounts, chips and buttons. */
  children?: ReactNode;
}

/** One line of a card's list. */
export function ListRow({ title, detail, avatar, muted = false, children }: ListRowProps) {
  return (
    <div className={muted ? "row-item muted" : "row-item"}>
      {avatar !== undefined ? <Avatar name={avatar} size={34} /> : null}
      <span className="row-main">
        <strong>{title}</strong>
        {detail !== undefined ? <span className="small muted">{detail}</span> : null}
      </span>
      <span className="row-side">{children}</span>
    </div>
  );
}
