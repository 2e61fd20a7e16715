import { describe, expect, it } from "vitest";
import { AppSettingsSchema, DEFAULT_APP_SETTINGS } from "./appSettings";

describe("the default settings", () => {
  it("are what the schema makes of an empty record", () => {
    expect(DEFAULT_APP_SETTINGS).toStrictEqual(AppSettingsSchema.parse({}));
  });
});
