import { render, screen } from "@testing-library/react";
import i18next from "i18next";
import { createElement } from "react";
import { I18nextProvider, useTranslation } from "react-i18next";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  LANGUAGE_STORAGE_KEY,
  configureTranslations,
  currentLanguage,
  i18n,
  initI18n,
  languageReady,
  storedLanguage,
} from "./index";

beforeEach(() => {
  window.localStorage.clear();
  document.documentElement.lang = "ja";
});

afterEach(() => {
  vi.restoreAllMocks();
});

describe("the starting language", () => {
  const cases: Array<[string, string | null, "ja" | "en" | "zh", string]> = [
    ["English", "en", "en", "Save"],
    ["Chinese", "zh", "zh", "保存"],
    ["Japanese", "ja", "ja", "保存"],
    ["a region code", "en-US", "ja", "保存"],
    ["an unsupported language", "fr", "ja", "保存"],
    ["another letter case", "EN", "ja", "保存"],
    ["surrounding spaces", " en", "ja", "保存"],
    ["nothing stored", null, "ja", "保存"],
  ];

  it.each(cases)("with %s stored", async (_label, stored, language, saveText) => {
    if (stored !== null) window.localStorage.setItem(LANGUAGE_STORAGE_KEY, stored);
    document.documentElement.lang = "xx";
    const instance = configureTranslations(i18next.createInstance());
    await languageReady(instance);
    expect(instance.language).toBe(language);
    expect(document.documentElement.lang).toBe(language);
    expect(instance.t("editor.header.save")).toBe(saveText);
    expect(instance.t("editor.rail.bubble")).toBe({ ja: "吹き出し", en: "Balloons", zh: "对话框" }[language]);
  });

  it("holds only the table of the language shown", async () => {
    const japanese = configureTranslations(i18next.createInstance());
    expect(japanese.t("editor.header.open")).toBe("開く");
    expect(["en", "zh"].filter((other) => japanese.hasResourceBundle(other, "translation"))).toEqual([]);

    window.localStorage.setItem(LANGUAGE_STORAGE_KEY, "zh");
    const chinese = configureTranslations(i18next.createInstance());
    await languageReady(chinese);
    expect(chinese.hasResourceBundle("en", "translation")).toBe(false);
  });

  it("is Japanese when the storage cannot be read", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    expect(storedLanguage()).toBe("ja");
    expect(configureTranslations(i18next.createInstance()).language).toBe("ja");
  });

  it("is Japanese when the storage itself is out of reach", () => {
    vi.spyOn(window, "localStorage", "get").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    expect(storedLanguage()).toBe("ja");
  });
});

describe("a change of language", () => {
  it("shows the old texts until the new table has arrived, then the new ones all at once", async () => {
    const instance = configureTranslations(i18next.createInstance());
    const seen: string[] = [];
    instance.on("languageChanged", () => seen.push(instance.t("editor.rail.layers")));
    const switching = instance.changeLanguage("en");
    expect(instance.language).toBe("ja");
    expect(instance.t("editor.rail.layers")).toBe("レイヤー");
    await switching;
    expect(seen).toEqual(["Layers"]);
    expect(instance.t("editor.header.save")).toBe("Save");
    await expect(languageReady(instance)).resolves.toBeUndefined();
  });

  it("updates the document language and the stored preference", async () => {
    const instance = configureTranslations(i18next.createInstance());
    await instance.changeLanguage("zh");
    expect(document.documentElement.lang).toBe("zh");
    expect(window.localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBe("zh");
    expect(instance.t("editor.rail.layers")).toBe("图层");
  });

  it("still updates the document language when the preference cannot be stored", async () => {
    const instance = configureTranslations(i18next.createInstance());
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    await expect(instance.changeLanguage("en")).resolves.toBeTypeOf("function");
    expect(document.documentElement.lang).toBe("en");
  });

  it("leaves both alone for a language outside the three", async () => {
    const instance = configureTranslations(i18next.createInstance());
    window.localStorage.setItem(LANGUAGE_STORAGE_KEY, "en");
    await instance.changeLanguage("cimode");
    expect(document.documentElement.lang).toBe("ja");
    expect(window.localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBe("en");
  });
});

describe("the shared instance", () => {
  it("is set up once, from the stored language, however often initI18n runs", async () => {
    window.localStorage.setItem(LANGUAGE_STORAGE_KEY, "en");
    expect(initI18n()).toBe(i18n);
    window.localStorage.setItem(LANGUAGE_STORAGE_KEY, "zh");
    expect(initI18n()).toBe(i18n);
    await languageReady();
    expect(i18n.isInitialized).toBe(true);
    expect(currentLanguage()).toBe("en");
    expect(i18n.t("editor.header.open")).toBe("Open");

    const setItem = vi.spyOn(Storage.prototype, "setItem");
    await i18n.changeLanguage("zh");
    expect(setItem).toHaveBeenCalledTimes(1);
    expect(currentLanguage()).toBe("zh");

    // A mode of the library that is none of the three languages reads as Japanese.
    await i18n.changeLanguage("cimode");
    expect(currentLanguage()).toBe("ja");
    await i18n.changeLanguage("en");
  });

  it("renders a placeholder value with markup characters as plain text", async () => {
    initI18n();
    await i18n.changeLanguage("en");
    function CurrentFile({ fileName }: { fileName: string }) {
      const { t } = useTranslation();
      return createElement("p", { "data-testid": "file" }, t("editor.header.currentFileValue", { fileName }));
    }
    render(
      createElement(
        I18nextProvider,
        { i18n },
        createElement(CurrentFile, { fileName: "<img src=x onerror=alert(1)> & co.tvk" }),
      ),
    );
    const shown = screen.getByTestId("file");
    expect(shown.textContent).toBe("Current file: <img src=x onerror=alert(1)> & co.tvk");
    expect(shown.querySelector("img")).toBeNull();
  });
});
