import { act, cleanup, fireEvent } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { textLayer } from "../editor/canvas/testLayers";
import { editorTestProps, renderInEditor } from "../editor/context/editorTesting";
import { i18n, initI18n } from "../i18n";
import { removeFakeHost } from "../shared/testing/fakeHost";
import { TUTORIAL_COMPLETED_KEY, tourFeature } from ".";

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(() => {
  cleanup();
  removeFakeHost();
  window.localStorage.clear();
});

/** The editor at a first start, so with the tour up, and a selected layer behind it. */
function setup() {
  const context = renderInEditor(<button type="button">elsewhere</button>, editorTestProps(), [tourFeature]);
  act(() => {
    context().editor.setLayers(() => [textLayer("a")]);
    context().editor.setSelection(["a"]);
    context().tutorial.setStep(3);
  });
  const press = (key: string, target: Element | Window = window) => {
    let prevented = false;
    act(() => {
      prevented = !fireEvent.keyDown(target, { key });
    });
    return prevented;
  };
  return { context, press };
}

describe("the tour's keys", () => {
  it("finishes the tour with Escape from anywhere, before the layers' own Escape", () => {
    const { context, press } = setup();
    expect(context().tutorial.open).toBe(true);
    expect(press("Escape", document.body)).toBe(true);
    expect(context().tutorial).toMatchObject({ open: false, step: 0 });
    expect(window.localStorage.getItem(TUTORIAL_COMPLETED_KEY)).toBe("true");
    expect(context().editor.selectedIds).toEqual(["a"]);
    // Once it is down, Escape is the layers' again.
    press("Escape");
    expect(context().editor.selectedIds).toEqual([]);
  });

  it("keeps the document's keys off while it is up", () => {
    const { context, press } = setup();
    expect(press("Delete")).toBe(false);
    expect(context().editor.page.layers.map((layer) => layer.id)).toEqual(["a"]);
  });
});
