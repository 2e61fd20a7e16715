import { beforeAll, describe, expect, it } from "vitest";
import { flattenTable, placeholdersOf } from "./flattenTable";
import { i18n, initI18n } from "./index";
import en from "./locales/en.json";
import ja from "./locales/ja.json";
import zh from "./locales/zh.json";

const tables = { ja, en, zh } as const;
const flat = {
  ja: flattenTable(ja),
  en: flattenTable(en),
  zh: flattenTable(zh),
};
const jaKeys = [...flat.ja.keys()].sort();

// Every property name at every depth of a table.
function propertyNames(table: unknown): string[] {
  if (table === null || typeof table !== "object") return [];
  return Object.entries(table).flatMap(([name, value]) => [name, ...propertyNames(value)]);
}

describe.each(["ja", "en", "zh"] as const)("the %s table", (language) => {
  const leaves = flat[language];

  it("holds the 511 keys, the same set in every language", () => {
    expect(leaves.size).toBe(511);
    expect([...leaves.keys()].sort()).toEqual(jaKeys);
  });

  it("has a non-empty text at every leaf", () => {
    const bad = [...leaves].filter(([, text]) => typeof text !== "string" || text.trim() === "");
    expect(bad).toEqual([]);
  });

  it("uses exactly the placeholders of the Japanese text for every key", () => {
    const mismatched = [...leaves].filter(
      ([key, text]) => placeholdersOf(String(text)).join(",") !== placeholdersOf(String(flat.ja.get(key))).join(","),
    );
    expect(mismatched).toEqual([]);
  });

  it("never names a placeholder count, which the library reads as a plural", () => {
    const counted = [...leaves].filter(([, text]) => placeholdersOf(String(text)).includes("count"));
    expect(counted).toEqual([]);
  });

  it("has no name that the lookup would split or read as a namespace", () => {
    const bad = propertyNames(tables[language]).filter((name) => name === "" || /[.:]/.test(name));
    expect(bad).toEqual([]);
  });

  it("has no key that is both a text and a group", () => {
    const keys = [...leaves.keys()];
    const clashes = keys.filter((key) => keys.some((other) => other.startsWith(`${key}.`)));
    expect(clashes).toEqual([]);
  });

  it("breaks only the two confirmations over exactly two lines", () => {
    const multiline = [...leaves].filter(([, text]) => String(text).includes("\n")).map(([key]) => key);
    expect(multiline.sort()).toEqual(["editor.header.newProjectConfirm", "editor.upload.removeConfirm"]);
    for (const key of multiline) expect(String(leaves.get(key)).split("\n")).toHaveLength(2);
  });
});

describe("texts as shown", () => {
  beforeAll(async () => {
    initI18n();
    await i18n.loadLanguages(["en", "zh"]);
  });

  const cases: Array<[string, "ja" | "en" | "zh", Record<string, unknown> | undefined, string]> = [
    [
      "editor.errors.fileTooNew",
      "en",
      { fileVersion: 4, supportedVersion: 3 },
      "This file was created with a newer version of Brindlework. Update the app to open it. (File: version 4, this app: version 3)",
    ],
    [
      "editor.errors.fileTooNew",
      "zh",
      { fileVersion: 4, supportedVersion: 3 },
      "此文件由较新版本的本应用创建。请将应用更新到最新版本后再打开。（文件：版本 4 / 本应用：版本 3）",
    ],
    ["tutorial.progress", "ja", { current: 2, total: 6 }, "6ステップ中 2"],
    ["tutorial.progress", "en", { current: 2, total: 6 }, "Step 2 of 6"],
    ["editor.canvas.size", "en", { width: 1066, height: 1491 }, "1066 × 1491px"],
    ["editor.panelEdit.panelSizePx", "zh", { width: 10, height: 20 }, "10 × 20 像素"],
    ["editor.printExport.presetLabel", "ja", { preset: "B5", width: 188, height: 263 }, "B5(データ 188×263mm)"],
    ["editor.printExport.presetLabel", "en", { preset: "B5", width: 188, height: 263 }, "B5 (data 188×263mm)"],
    ["editor.props.fillValue", "en", { value: "#FFFFFF" }, "Fill : #FFFFFF"],
    ["editor.header.currentFileValue", "ja", { fileName: "a.tvk" }, "現在のファイル: a.tvk"],
    ["editor.header.currentFileValue", "zh", { fileName: "a.tvk" }, "当前文件：a.tvk"],
    [
      "editor.template.deleteTemplateConfirm",
      "en",
      { name: "Grid" },
      'Delete the template "Grid"? Pages it was applied to are not affected.',
    ],
    ["editor.settings.restorePresets", "ja", { n: 3 }, "初期プリセットを元に戻す (3 件)"],
    ["editor.template.filterCount", "en", { n: 4 }, "Panels: 4"],
    ["editor.status.exportingPage", "en", undefined, "Exporting pages…"],
    ["editor.status.panelEditOff", "ja", undefined, "コマのサイズを編集を終了しました"],
    ["editor.rail.sfx", "zh", undefined, "拟声字"],
    ["tutorial.steps.0.title", "en", undefined, "Welcome! This is the Brindlework"],
    ["editor.sfx.tailShape_thought", "en", undefined, "Thought"],
    ["editor.text.align_end_vertical", "en", undefined, "Bottom"],
    ["packs.replaceConfirm", "ja", { id: "demo-pack" }, "demo-pack は既にインストールされています。上書きしますか？"],
  ];

  it.each(cases)("%s in %s", (key, lng, values, expected) => {
    expect(i18n.t(key, { ...values, lng })).toBe(expected);
  });

  it("inserts a placeholder value with markup characters as it is", () => {
    const name = `<b>"Tom & Jerry"</b>.tvk`;
    expect(i18n.t("editor.header.currentFileValue", { fileName: name, lng: "en" })).toBe(`Current file: ${name}`);
  });

  it("shows the Japanese confirmation on two lines", () => {
    expect(i18n.t("editor.header.newProjectConfirm", { lng: "ja" }).split("\n")).toEqual([
      "新規プロジェクトとして作成を開始します。保存されていないデータは破棄されます。",
      "新規プロジェクトを開いてもよろしいですか？",
    ]);
  });

  it("falls back to the Japanese text for a key that another language lacks", () => {
    i18n.addResource("ja", "translation", "fallbackProbe.onlyJapanese", "日本語だけ");
    expect(i18n.t("fallbackProbe.onlyJapanese", { lng: "en" })).toBe("日本語だけ");
    expect(i18n.t("fallbackProbe.onlyJapanese", { lng: "zh" })).toBe("日本語だけ");
  });
});
