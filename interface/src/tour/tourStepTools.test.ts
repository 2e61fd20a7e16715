import { describe, expect, it, vi } from "vitest";
import { withToolForStep } from "./tourStepTools";

describe("withToolForStep", () => {
  const steps = ["welcome", "background", "text", "sfx", "layers", "save-export"];
  it.each([
    [0, undefined],
    [1, "upload"],
    [2, "text"],
    [3, "sfx"],
    [4, undefined],
    [9, undefined],
  ])("step %i switches the tool to %s", (index, tool) => {
    const setStep = vi.fn();
    const setTool = vi.fn();
    withToolForStep(setStep, (i) => steps[i], setTool)(index);
    expect(setStep).toHaveBeenCalledWith(index);
    expect(setTool.mock.calls).toEqual(tool ? [[tool]] : []);
  });

  it("ignores step ids that only look like keys of an object", () => {
    const setTool = vi.fn();
    withToolForStep(
      () => {},
      () => "constructor",
      setTool,
    )(0);
    expect(setTool).not.toHaveBeenCalled();
  });
});
