import { describe, expect, it } from "vitest";
import { EMPTY_USER_PRESETS, UserPresetsSchema } from "./userPresets";

describe("the empty user presets", () => {
  it("are what the schema makes of an empty record", () => {
    expect(EMPTY_USER_PRESETS).toStrictEqual(UserPresetsSchema.parse({}));
  });
});
