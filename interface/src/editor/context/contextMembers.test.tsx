import { renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { assembleEditor, type EditorFeature } from "../assembly/editorFeatures";
import { inMemberOrder, type ContextMemberHooks, type ContextSoFar, type StageContextSoFar } from "./contextMembers";
import type { EditorContext, FeatureContextMembers } from "./EditorContext";
import { editorTestProps } from "./editorTesting";
import { useEditorController } from "./useEditorController";

// Sample members that no feature of the application declares: read and written through this view.
type Probe = Record<string, unknown>;
const members = (values: Probe) => values as Partial<FeatureContextMembers>;

function feature(name: string, hooks: Omit<ContextMemberHooks, "names"> & { names: string[] }): EditorFeature {
  return { name, contextMembers: hooks as unknown as ContextMemberHooks };
}

function contextOf(features: readonly EditorFeature[], memberOrder?: readonly string[]) {
  const props = editorTestProps();
  const { contextMembers } = assembleEditor(features);
  const { result } = renderHook(() => useEditorController(props, { contextMembers, memberOrder }));
  return result.current as unknown as EditorContext & Probe;
}

describe("the features' context members", () => {
  it("are built in the features' order, each from the base and what was built before it", () => {
    const seen: string[] = [];
    const first = feature("first", {
      names: ["count"],
      beforeStage: (built: ContextSoFar) => members({ count: built.editor.project.pages.length }),
      stageInputs: () => ({ pending: false }),
      afterStage: (built: StageContextSoFar) => {
        seen.push(`first after, canvas ${typeof built.canvas.setExternalDragPoint}`);
        return members({});
      },
    });
    const second = feature("second", {
      names: ["doubled"],
      beforeStage: (built: ContextSoFar) => {
        seen.push("second before");
        return members({ doubled: 2 * ((built as unknown as Probe).count as number) });
      },
      // A later feature may add to a member an earlier one built.
      afterStage: (built: StageContextSoFar) =>
        members({ count: `${(built as unknown as Probe).count} and more`, dialogsSeen: built.dialogs !== undefined }),
    });
    const context = contextOf([first, second]);
    expect([context.count, context.doubled, context.dialogsSeen]).toEqual(["1 and more", 2, true]);
    expect(seen.slice(0, 2)).toEqual(["second before", "first after, canvas function"]);
  });

  it("are each built by one feature only", () => {
    const sample = { names: ["count"], beforeStage: () => members({ count: 1 }) };
    expect(() => assembleEditor([feature("one", sample), feature("two", sample)])).toThrow(
      "editor features one and two both fill the context member count",
    );
  });

  it("keep the order the application gives, members it does not name after them", () => {
    const context = contextOf(
      [feature("late", { names: ["late"], afterStage: () => members({ late: true }) })],
      ["late", "editor", "registry"],
    );
    expect(Object.keys(context).slice(0, 4)).toEqual(["late", "editor", "registry", "startupError"]);
    const plain = { b: 1, a: 2 } as unknown as EditorContext;
    expect(Object.keys(inMemberOrder(plain, ["a", "missing"]))).toEqual(["a", "b"]);
  });
});
