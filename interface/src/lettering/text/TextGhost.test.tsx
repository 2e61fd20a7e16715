import { cleanup, render } from "@testing-library/react";
import { afterEach, beforeAll, describe, expect, it } from "vitest";
import type { TextForm } from "../../document/schema";
import { i18n, initI18n } from "../../i18n";
import { DEFAULT_TEXT_FORM } from "./textConstants";
import { TextGhost } from "./TextGhost";

beforeAll(async () => {
  initI18n();
  await i18n.changeLanguage("en");
});
afterEach(cleanup);

const form = (changes: Partial<TextForm> = {}): TextForm => ({ ...DEFAULT_TEXT_FORM, text: "ドン", ...changes });

describe("TextGhost", () => {
  it("sits at the canvas centre on screen, out of the way of the pointer and of assistive technology", () => {
    const { container } = render(<TextGhost form={form()} canvas={{ width: 1000, height: 1400 }} zoom={0.5} />);
    const ghost = container.querySelector<HTMLElement>(".tvk-text-ghost")!;
    expect([ghost.style.left, ghost.style.top]).toEqual(["250px", "350px"]);
    expect(ghost.getAttribute("aria-hidden")).toBe("true");
    expect(ghost.style.opacity).toBe("0.55");
    expect(container.querySelector<HTMLElement>(".tvk-text-ghost-content")!.style.transform).toBe(
      "translate(-50%, -50%) scale(0.5)",
    );
    expect(container.querySelector(".tvk-text-ghost-badge")!.textContent).toBe("Insert preview");
    expect(container.querySelector(".tvk-text-ghost .tvk-layer-text-fill")!.textContent).toBe("ドン");
  });

  it("takes the form's own opacity in place of the preview's", () => {
    const { container } = render(
      <TextGhost form={form({ opacity: 0.3 })} canvas={{ width: 100, height: 100 }} zoom={1} />,
    );
    expect(container.querySelector<HTMLElement>(".tvk-text-ghost")!.style.opacity).toBe("0.3");
  });
});
