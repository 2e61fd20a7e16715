import i18next, { type i18n as I18nInstance } from "i18next";
import { initReactI18next } from "react-i18next";
import en from "./locales/en.json";
import ja from "./locales/ja.json";
import zh from "./locales/zh.json";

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

/** Sets up one translation instance; `initI18n` applies it once to the shared instance. */
export function configureTranslations(instance: I18nInstance): I18nInstance {
  // The tables are bundled, so initialisation finishes synchronously and `t` works right after.
  void instance.use(initReactI18next).init({
    resources: {
      ja: { translation: ja },
      en: { translation: en },
      zh: { translation: zh },
    },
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
