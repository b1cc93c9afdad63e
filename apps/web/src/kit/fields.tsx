// Form controls: labelled fields, text inputs, select, checkbox, switch and radio group.
import { useId, type InputHTMLAttributes, type ReactNode, type TextareaHTMLAttributes } from "react";
import { Field as BaseField } from "@base-ui/react/field";
import { Select as BaseSelect } from "@base-ui/react/select";
import { Checkbox as BaseCheckbox } from "@base-ui/react/checkbox";
import { Switch as BaseSwitch } from "@base-ui/react/switch";
import { Radio } from "@base-ui/react/radio";
import { RadioGroup as BaseRadioGroup } from "@base-ui/react/radio-group";
import { Icon } from "./icons";

export interface FieldProps {
  label?: ReactNode;
  description?: ReactNode;
  error?: ReactNode;
  disabled?: boolean;
  name?: string;
  children?: ReactNode;
  className?: string;
}

/** Label over the control over the description; an error marks the control invalid. */
export function Field({ label, description, error, disabled, name, children, className }: FieldProps) {
  return (
    <BaseField.Root
      className={className ? `vrn-field ${className}` : "vrn-field"}
      invalid={Boolean(error)}
      disabled={disabled}
      name={name}
    >
      {label ? <BaseField.Label className="vrn-field-label">{label}</BaseField.Label> : null}
      {children}
      {description ? <BaseField.Description className="vrn-field-description">{description}</BaseField.Description> : null}
      {error ? <BaseField.Error className="vrn-field-error" match>{error}</BaseField.Error> : null}
    </BaseField.Root>
  );
}

type FieldOwn = Omit<FieldProps, "children" | "className">;

export interface TextFieldProps extends FieldOwn, Omit<InputHTMLAttributes<HTMLInputElement>, "name" | "disabled"> {
  ref?: React.Ref<HTMLInputElement>;
}

export function TextField({ label, description, error, disabled, name, className, ...input }: TextFieldProps) {
  return (
    <Field label={label} description={description} error={error} disabled={disabled} name={name} className={className}>
      <BaseField.Control {...input} className="vrn-input" />
    </Field>
  );
}

export interface TextAreaProps extends FieldOwn, Omit<TextareaHTMLAttributes<HTMLTextAreaElement>, "name" | "disabled"> {}

export function TextArea({ label, description, error, disabled, name, rows = 4, className, ...area }: TextAreaProps) {
  return (
    <Field label={label} description={description} error={error} disabled={disabled} name={name} className={className}>
      <BaseField.Control render={<textarea rows={rows} {...area} />} className="vrn-textarea" />
    </Field>
  );
}

export interface SelectOption {
  value: string;
  label: string;
  disabled?: boolean;
}

export interface SelectProps extends FieldOwn {
  options: SelectOption[];
  value?: string | null;
  defaultValue?: string | null;
  onChange?: (value: string) => void;
  placeholder?: string;
  required?: boolean;
}

export function Select({
  label, options, value, defaultValue, onChange, placeholder = "Choose…", description, error, disabled,
  required, name,
}: SelectProps) {
  const items = options.map((option) => ({ value: option.value, label: option.label }));
  const controlled = value !== undefined ? { value } : {};
  return (
    <Field description={description} error={error} disabled={disabled} name={name}>
      <BaseSelect.Root
        items={items}
        {...controlled}
        defaultValue={defaultValue}
        onValueChange={(next) => {
          if (typeof next === "string") onChange?.(next);
        }}
        disabled={disabled}
        required={required}
        name={name}
      >
        {label ? <BaseSelect.Label className="vrn-field-label">{label}</BaseSelect.Label> : null}
        <BaseSelect.Trigger className="vrn-select-trigger">
          <BaseSelect.Value className="vrn-select-value" placeholder={placeholder} />
          <BaseSelect.Icon className="vrn-select-icon">
            <Icon name="down" size={16} />
          </BaseSelect.Icon>
        </BaseSelect.Trigger>
        <BaseSelect.Portal>
          <BaseSelect.Positioner className="vrn-positioner" sideOffset={6} alignItemWithTrigger={false}>
            <BaseSelect.Popup className="vrn-popup vrn-select-popup">
              <BaseSelect.List>
                {options.map((option) => (
                  <BaseSelect.Item key={option.value} value={option.value} disabled={option.disabled} className="vrn-option">
                    <BaseSelect.ItemText>{option.label}</BaseSelect.ItemText>
                    <BaseSelect.ItemIndicator className="vrn-option-check">
                      <Icon name="check" size={16} />
                    </BaseSelect.ItemIndicator>
                  </BaseSelect.Item>
                ))}
              </BaseSelect.List>
            </BaseSelect.Popup>
          </BaseSelect.Positioner>
        </BaseSelect.Portal>
      </BaseSelect.Root>
    </Field>
  );
}

interface ChoiceProps {
  label?: ReactNode;
  description?: ReactNode;
  checked?: boolean;
  defaultChecked?: boolean;
  onChange?: (checked: boolean) => void;
  disabled?: boolean;
  name?: string;
}

function ChoiceText({ label, description, descriptionId }: { label?: ReactNode; description?: ReactNode; descriptionId: string }) {
  return (
    <span className="vrn-choice-text">
      {label}
      {description ? <span id={descriptionId} className="vrn-choice-description">{description}</span> : null}
    </span>
  );
}

export function Checkbox({ label, description, indeterminate, checked, defaultChecked, onChange, disabled, name }: ChoiceProps & { indeterminate?: boolean }) {
  const id = useId();
  return (
    <label className="vrn-choice" data-disabled={disabled ? "" : undefined}>
      <BaseCheckbox.Root
        className="vrn-checkbox"
        checked={checked}
        defaultChecked={defaultChecked}
        indeterminate={indeterminate}
        onCheckedChange={(next) => onChange?.(next)}
        disabled={disabled}
        name={name}
        aria-describedby={description ? id : undefined}
      >
        <BaseCheckbox.Indicator className="vrn-checkbox-indicator">
          <Icon name={indeterminate ? "left" : "check"} size={14} />
        </BaseCheckbox.Indicator>
      </BaseCheckbox.Root>
      <ChoiceText label={label} description={description} descriptionId={id} />
    </label>
  );
}

export function Switch({ label, description, checked, defaultChecked, onChange, disabled, name }: ChoiceProps) {
  const id = useId();
  return (
    <label className="vrn-choice vrn-choice-switch" data-disabled={disabled ? "" : undefined}>
      <ChoiceText label={label} description={description} descriptionId={id} />
      <BaseSwitch.Root
        className="vrn-switch"
        checked={checked}
        defaultChecked={defaultChecked}
        onCheckedChange={(next) => onChange?.(next)}
        disabled={disabled}
        name={name}
        aria-describedby={description ? id : undefined}
      >
        <BaseSwitch.Thumb className="vrn-switch-thumb" />
      </BaseSwitch.Root>
    </label>
  );
}

export interface RadioOption {
  value: string;
  label: ReactNode;
  description?: ReactNode;
  disabled?: boolean;
}

export interface RadioGroupProps {
  label?: ReactNode;
  options: RadioOption[];
  value?: string;
  defaultValue?: string;
  onChange?: (value: string) => void;
  disabled?: boolean;
  name?: string;
}

export function RadioGroup({ label, options, value, defaultValue, onChange, disabled, name }: RadioGroupProps) {
  const labelId = useId();
  return (
    <div className="vrn-radio-group">
      {label ? <div id={labelId} className="vrn-field-label">{label}</div> : null}
      <BaseRadioGroup
        className="vrn-radio-list"
        aria-labelledby={label ? labelId : undefined}
        value={value}
        defaultValue={defaultValue}
        onValueChange={(next) => {
          if (typeof next === "string") onChange?.(next);
        }}
        disabled={disabled}
        name={name}
      >
        {options.map((option) => (
          <label key={option.value} className="vrn-choice" data-disabled={option.disabled || disabled ? "" : undefined}>
            <Radio.Root className="vrn-radio" value={option.value} disabled={option.disabled}>
              <Radio.Indicator className="vrn-radio-indicator" />
            </Radio.Root>
            <span className="vrn-choice-text">
              {option.label}
              {option.description ? <span className="vrn-choice-description">{option.description}</span> : null}
            </span>
          </label>
        ))}
      </BaseRadioGroup>
    </div>
  );
}
