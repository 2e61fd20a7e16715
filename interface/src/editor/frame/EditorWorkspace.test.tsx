import { cleanup } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import { i18n, initI18n } from "../../i18n";
import type { EditorFeature } from "../assembly/editorFeatures";
import { editorTestProps, renderInEditor } from "../context/editorTesting";
import type { StagePiece } from "../stage/stagePieces";
import { EditorWorkspace } from "./EditorWorkspace";

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(cleanup);

const bar = (name: string, rank: number): StagePiece => ({ name, rank, component: () => <i data-bar={name} /> });

describe("the stage column", () => {
  it("stacks the features' bars around the error banner by rank, above the stage", () => {
    const features: EditorFeature[] = [
      { name: "one", stageBars: [bar("under the banner", 300)] },
      { name: "two", stageBars: [bar("over the banner", 100)] },
    ];
    renderInEditor(<EditorWorkspace />, editorTestProps({ startupError: "The packs could not be listed." }), features);

    const column = document.querySelector(".tvk-stage-column")!;
    const stacked = [...column.querySelectorAll("[data-bar], .tvk-error, .tvk-stage-wrap")].map(
      (element) => element.getAttribute("data-bar") ?? element.className,
    );
    expect(stacked).toEqual(["over the banner", "tvk-error", "under the banner", "tvk-stage-wrap"]);
  });
});
