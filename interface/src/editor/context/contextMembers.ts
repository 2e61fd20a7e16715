// How a feature brings its members of the editor context: hooks that the editor calls at each of its
// renders, in the features' order, each given what was built before it. The list of features is
// fixed for the editor's life, so the hooks are called in the same order at every render.
import type { PageTemplate } from "../../document/schema";
import type { DropTargetAt, FileDropRoutes } from "../canvas/useCanvasController";
import type { EditorBaseMembers, EditorContext, EditorStageMembers, FeatureContextMembers } from "./EditorContext";

/** What a member hook is given: the editor's base members and the members built before it. */
export type ContextSoFar = EditorBaseMembers & Partial<FeatureContextMembers>;

/** The same once the stage's controllers are made. */
export type StageContextSoFar = ContextSoFar & EditorStageMembers;

/** What features give the stage's controllers; each is optional and the stage works without. */
export interface StageInputs {
  /** Where a picture dropped from the desktop goes. */
  dropRoutes: FileDropRoutes;
  /** What a drop at a point lands in, other than the page. */
  dropTargetAt: DropTargetAt;
  /** Whether a feature's work on the stage ends crop mode now. */
  cropSuspended: boolean;
  /** The page background as a one-panel template, whose picture moves like a panel's. */
  backgroundTemplate: PageTemplate | null;
  /** Work the loading overlay waits for, besides the editor's own. */
  pending: boolean;
}

export interface ContextMemberHooks {
  /** The members these hooks build; no two features build the same member. */
  readonly names: readonly (keyof FeatureContextMembers)[];
  /** Builds members before the stage's controllers, which may read them. */
  readonly beforeStage?: (built: ContextSoFar) => Partial<FeatureContextMembers>;
  /** What the feature gives the stage's controllers, from the members built so far. */
  readonly stageInputs?: (built: ContextSoFar) => Partial<StageInputs>;
  /**
   * Builds members once the stage's controllers exist. It may also add to a member that an earlier
   * feature built (the pictures' commands join the layout's in `template`).
   */
  readonly afterStage?: (built: StageContextSoFar) => Partial<FeatureContextMembers>;
}

export function contextMemberNames(hooks: ContextMemberHooks | undefined): readonly string[] {
  return hooks?.names ?? [];
}

/** Runs one stage of the features' member hooks, each seeing what the ones before it built. */
export function useFeatureMembers<Built extends ContextSoFar>(
  hooks: readonly ContextMemberHooks[],
  stage: "beforeStage" | "afterStage",
  base: Built,
): Built {
  let built = base;
  for (const feature of hooks) {
    const build = feature[stage] as ((context: Built) => Partial<FeatureContextMembers>) | undefined;
    if (build) built = { ...built, ...build(built) };
  }
  return built;
}

/** The stage inputs of every feature, joined in the features' order. */
export function featureStageInputs(hooks: readonly ContextMemberHooks[], built: ContextSoFar): Partial<StageInputs> {
  let inputs: Partial<StageInputs> = {};
  for (const feature of hooks) if (feature.stageInputs) inputs = { ...inputs, ...feature.stageInputs(built) };
  return inputs;
}

/** The context with its members in the order given; members not named keep theirs, after them. */
export function inMemberOrder(context: EditorContext, order: readonly string[] | undefined): EditorContext {
  if (!order) return context;
  const ordered: Record<string, unknown> = {};
  const members = context as unknown as Record<string, unknown>;
  for (const name of order) if (name in members) ordered[name] = members[name];
  for (const name of Object.keys(members)) if (!(name in ordered)) ordered[name] = members[name];
  return ordered as unknown as EditorContext;
}
