// Buttons, spinners, chips and the empty, loading and error states.
import type { ButtonHTMLAttributes, ReactNode } from "react";
import { Button as BaseButton } from "@base-ui/react/button";
import { Icon } from "./icons";

export type Size = "sm" | "md" | "lg";

export interface SpinnerProps {
  size?: Size;
  label?: string;
}

/** A turning ring; with a label it is a status of that name, with an empty label it is hidden. */
export function Spinner({ size = "md", label = "Loading" }: SpinnerProps) {
  const a11y = label ? { role: "status", "aria-label": label } : { "aria-hidden": true };
  return <span className="vrn-spinner" data-size={size} {...a11y} />;
}

export type ButtonVariant = "primary" | "secondary" | "ghost" | "danger";

export interface ButtonProps extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, "className"> {
  variant?: ButtonVariant;
  size?: Size;
  loading?: boolean;
  icon?: string;
  /** The icon's size; by default it follows the button's size. */
  iconSize?: number;
  block?: boolean;
  className?: string;
  ref?: React.Ref<HTMLButtonElement>;
}

export function Button({
  variant = "primary", size = "md", loading = false, icon, iconSize: iconSizeGiven, block = false, disabled = false,
  className, children, type = "button", ...rest
}: ButtonProps) {
  const iconSize = iconSizeGiven ?? (size === "lg" ? 20 : size === "sm" ? 16 : 18);
  return (
    <BaseButton
      {...rest}
      type={type}
      className={className ? `vrn-button ${className}` : "vrn-button"}
      data-variant={variant}
      data-size={size}
      data-block={block ? "" : undefined}
      data-icon-only={icon && (children === undefined || children === null) ? "" : undefined}
      aria-busy={loading || undefined}
      disabled={disabled || loading}
      focusableWhenDisabled={loading}
    >
      {loading ? <Spinner size="sm" label="" /> : icon ? <Icon name={icon} size={iconSize} /> : null}
      {children}
    </BaseButton>
  );
}

export interface IconButtonProps extends Omit<ButtonProps, "children" | "icon"> {
  label: string;
  icon: string;
}

/** A square button showing only its icon; the label is its accessible name and its tooltip. */
export function IconButton({ label, icon, iconSize, variant = "ghost", size = "md", ...rest }: IconButtonProps) {
  return (
    <Button {...rest} variant={variant} size={size} aria-label={label} title={label} data-icon-only="">
      <Icon name={icon} size={iconSize ?? (size === "lg" ? 22 : size === "sm" ? 16 : 20)} />
    </Button>
  );
}

export type Tone = "neutral" | "accent" | "success" | "warning" | "danger" | "info";

export function Chip({ tone = "neutral", dot = false, children }: { tone?: Tone; dot?: boolean; children?: ReactNode }) {
  return (
    <span className="vrn-chip" data-tone={tone}>
      {dot ? <span className="vrn-chip-dot" aria-hidden="true" /> : null}
      {children}
    </span>
  );
}

export interface EmptyStateProps {
  icon?: string;
  title: ReactNode;
  description?: ReactNode;
  action?: ReactNode;
}

export function EmptyState({ icon, title, description, action }: EmptyStateProps) {
  return (
    <div className="vrn-empty">
      {icon ? (
        <span className="vrn-empty-icon">
          <Icon name={icon} size={24} />
        </span>
      ) : null}
      <h3 className="vrn-empty-title">{title}</h3>
      {description ? <p className="vrn-empty-description">{description}</p> : null}
      {action}
    </div>
  );
}

/** What a screen shows while its data first loads. */
export function Loading() {
  return (
    <div className="vrn-loading">
      <Spinner size="lg" />
    </div>
  );
}

export function ErrorState({ message, onRetry }: { message: ReactNode; onRetry?: () => void }) {
  return (
    <EmptyState
      icon="alert"
      title="Something went wrong"
      description={message}
      action={onRetry ? <Button variant="secondary" size="sm" onClick={onRetry}>Try again</Button> : undefined}
    />
  );
}
