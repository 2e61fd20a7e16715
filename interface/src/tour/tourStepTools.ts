// The tour's steps that talk about a tool's panel bring that tool up as they are shown.
import type { ToolId } from "../editor/canvas/tools";

/** Tour steps that show a tool's panel, by step id. */
export const TOUR_STEP_TOOLS: ReadonlyMap<string, ToolId> = new Map<string, ToolId>([
  ["background", "upload"],
  ["text", "text"],
  ["sfx", "sfx"],
]);

/** The tour's `setStep`, also switching to the tool that the step talks about. */
export function withToolForStep(
  setStep: (index: number) => void,
  stepIdAt: (index: number) => string | undefined,
  setTool: (tool: ToolId) => void,
): (index: number) => void {
  return (index) => {
    setStep(index);
    const stepId = stepIdAt(index);
    const tool = stepId === undefined ? undefined : TOUR_STEP_TOOLS.get(stepId);
    if (tool) setTool(tool);
  };
}
