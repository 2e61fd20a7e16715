// The built-in templates as the generator writes them.

import { buildBuiltinTemplates, builtinTemplatesSource } from "./build";
import { BUILTIN_ORDER, GIVEN_TEMPLATES, LAYOUTS } from "./layouts";

export function generateBuiltinTemplates() {
  return buildBuiltinTemplates(BUILTIN_ORDER, GIVEN_TEMPLATES, LAYOUTS);
}

export function generateBuiltinTemplatesSource(): string {
  return builtinTemplatesSource(generateBuiltinTemplates());
}
