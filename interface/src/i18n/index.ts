import i18next, { type BackendModule, type i18n as I18nInstance } from "i18next";
import { initReactI18next } from "react-i18next";
import ja from "./locales/ja.json";

export const SUPPORTED_LANGUAGES = ["ja", "en", "zh"] as const;
export type Language = (typeof SUPPORTED_LANGUAGES)[number];

export const DEFAULT_LANGUAGE: Language = "ja";
export const LANGUAGE_STORAGE_KEY = "tavrinok.language";

export function isSupportedLanguage(value: unknown): value is Language {
  return typeof value === "string" && (SUPPORTED_LANGUAGES as readonly string[]).includes(value);
}

// Only the stored preference decides the language: no browser detection, so the system locale never
// leaks in, and anything but an exact supported code ("en-US", "zh-CN") means Japanese.
export function storedLanguage(): Language {
  try {
    const value = window.localStorage.getItem(LANGUAGE_STORAGE_KEY);
    return isSupportedLanguage(value) ? value : DEFAULT_LANGUAGE;
  } catch {
    // Storage can be disabled or refuse access; that is not worth failing start-up over.
    return DEFAULT_LANGUAGE;
  }
}

function rememberLanguage(language: string): void {
  if (!isSupportedLanguage(language)) return;
  document.documentElement.lang = language;
  try {
    window.localStorage.setItem(LANGUAGE_STORAGE_KEY, language);
  } catch {
    // A full or unavailable storage only loses the preference for the next start.
  }
}

function languageOf(instance: I18nInstance): Language {
  return isSupportedLanguage(instance.language) ? instance.language : DEFAULT_LANGUAGE;
}

// Japanese, the default and the fallback, is part of the page's script; the other two tables are
// loaded when they are first needed, so a start in Japanese parses only its own.
const laterTables: Record<Exclude<Language, "ja">, () => Promise<{ default: unknown }>> = {
  en: () => import("./locales/en.json"),
  zh: () => import("./locales/zh.json"),
};

const laterTableBackend: BackendModule = {
  type: "backend",
  init() {},
  read(language, _namespace, callback) {
    const load = Object.hasOwn(laterTables, language) ? laterTables[language as keyof typeof laterTables] : undefined;
    if (!load) {
      callback(null, {});
      return;
    }
    load().then(
      (table) => callback(null, table.default as Record<string, unknown>),
      (failure: unknown) => callback(failure instanceof Error ? failure : String(failure), null),
    );
  },
};

/**
 * Sets up one translation instance; `initI18n` applies it once to the shared instance. In Japanese
 * it is ready at once; in another language `languageReady` says when that table has arrived, and
 * until then `t` gives the Japanese texts.
 */
export function configureTranslations(instance: I18nInstance): I18nInstance {
  void instance
    .use(laterTableBackend)
    .use(initReactI18next)
    .init({
      resources: { ja: { translation: ja } },
      partialBundledLanguages: true,
      ns: ["translation"],
      defaultNS: "translation",
      lng: storedLanguage(),
      fallbackLng: DEFAULT_LANGUAGE,
      supportedLngs: [...SUPPORTED_LANGUAGES],
      // Values go into React text nodes, which escape them; escaping here would show "&lt;" in file names.
      // Never put translated text into innerHTML or markup strings.
      interpolation: { escapeValue: false },
    });
  instance.on("languageChanged", rememberLanguage);
  document.documentElement.lang = languageOf(instance);
  return instance;
}

/**
 * Resolves once the instance's language has its table (a start in English or Chinese waits for it).
 * A change of language needs no such wait: it switches only when the new table is there, so the
 * texts change all at once.
 */
export function languageReady(instance: I18nInstance = i18n): Promise<void> {
  const language = instance.language;
  if (instance.hasResourceBundle(language, "translation")) return Promise.resolve();
  return new Promise((resolve, reject) => {
    instance.loadLanguages(language, (failure) => (failure ? reject(failure) : resolve()));
  });
}

export const i18n: I18nInstance = i18next;

let initialised = false;

/** Sets up the translations; the root calls it before mounting. Later calls do nothing. */
export function initI18n(): I18nInstance {
  if (!initialised) {
    initialised = true;
    configureTranslations(i18n);
  }
  return i18n;
}

/** The interface language, "ja" whenever the library holds anything else. */
export function currentLanguage(): Language {
  return languageOf(i18n);
}

export default i18n;
