/** Joins the class names that apply; `false` stands for a class that does not. */
export function classNames(...names: (string | false)[]): string {
  return names.filter(Boolean).join(" ");
}
