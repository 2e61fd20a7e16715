#include "commands/fonts/system_fonts.hpp"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <set>
#include <utility>

#include "lib/utf8.hpp"

namespace brindlework {

namespace {

// A language and an optional region, lower case: "ja_JP.UTF-8" and "ja-jp" both give {"ja", "jp"}.
struct LanguageTag {
  std::string language;
  std::string region;
};

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

LanguageTag parse_language_tag(std::string_view text) {
  text = text.substr(0, text.find_first_of(".@"));  // codeset and modifier say nothing about language
  const auto separator = text.find_first_of("_-");
  LanguageTag tag{ascii_lower(text.substr(0, separator)), ""};
  if (separator != std::string_view::npos) tag.region = ascii_lower(text.substr(separator + 1));
  // The portable locale names no language.
  if (tag.language == "c" || tag.language == "posix") tag = {};
  return tag;
}

// 0: another language. Same language: 3 with the same region, 2 when either side names none, 1 with
// another region (a zh-cn name still reads better than the English one to a zh_TW user).
int match_score(const LanguageTag& wanted, const LanguageTag& offered) {
  if (wanted.language.empty() || wanted.language != offered.language) return 0;
  if (wanted.region.empty() || offered.region.empty()) return 2;
  return wanted.region == offered.region ? 3 : 1;
}

// The first of the best-matching names, or nullptr when none is in the wanted language.
const LocalizedFamilyName* best_match(const std::vector<const LocalizedFamilyName*>& names, const LanguageTag& wanted) {
  const LocalizedFamilyName* best = nullptr;
  int best_score = 0;
  for (const auto* name : names) {
    const int score = match_score(wanted, parse_language_tag(name->lang));
    if (score > best_score) {
      best = name;
      best_score = score;
    }
  }
  return best;
}

struct FontconfigFree {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
  void operator()(FcObjectSet* objects) const { FcObjectSetDestroy(objects); }
  void operator()(FcFontSet* fonts) const { FcFontSetDestroy(fonts); }
};
template <typename T>
using FcOwned = std::unique_ptr<T, FontconfigFree>;

}  // namespace

std::string user_locale(const AppHandle& app) {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    auto value = app.environment(variable);
    if (value && !value->empty()) return *value;
  }
  return "";
}

std::optional<std::string> choose_family_name(const FamilyNames& names, std::string_view locale) {
  std::vector<const LocalizedFamilyName*> readable;
  for (const auto& name : names) {
    if (is_valid_utf8(name.name)) readable.push_back(&name);
  }
  if (readable.empty()) return std::nullopt;
  for (const LanguageTag& wanted : {parse_language_tag(locale), LanguageTag{"en", "us"}}) {
    if (const auto* found = best_match(readable, wanted)) return found->name;
  }
  return readable.front()->name;
}

std::vector<std::string> family_name_list(const std::vector<FamilyNames>& families, std::string_view locale) {
  std::set<std::string> ordered;  // std::string compares as unsigned bytes, which is UTF-8 code point order
  for (const auto& family : families) {
    if (auto name = choose_family_name(family, locale)) ordered.insert(std::move(*name));
  }
  return {ordered.begin(), ordered.end()};
}

Result<std::vector<FamilyNames>> fontconfig_families() {
  const CommandError failed = CommandError::font("failed to access source");
  // A configuration of our own rather than the current one: it is built from the font folders as they
  // are now, and it leaves the configuration GTK uses alone.
  FcOwned<FcConfig> config(FcInitLoadConfigAndFonts());
  if (!config) return failed;
  FcOwned<FcPattern> all(FcPatternCreate());
  FcOwned<FcObjectSet> objects(FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, static_cast<char*>(nullptr)));
  if (!all || !objects) return failed;
  FcOwned<FcFontSet> fonts(FcFontList(config.get(), all.get(), objects.get()));
  if (!fonts) return failed;

  std::vector<FamilyNames> families;
  for (int i = 0; i < fonts->nfont; ++i) {
    const FcPattern* font = fonts->fonts[i];
    FamilyNames names;
    FcChar8* name = nullptr;
    // The two lists run in parallel; a name past the end of the languages has no tag.
    for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
      FcChar8* lang = nullptr;
      const bool tagged = FcPatternGetString(font, FC_FAMILYLANG, n, &lang) == FcResultMatch;
      names.push_back({reinterpret_cast<const char*>(name), tagged ? reinterpret_cast<const char*>(lang) : ""});
    }
    if (!names.empty()) families.push_back(std::move(names));
  }
  return families;
}

Result<std::vector<std::string>> list_system_fonts(const AppHandle& app) {
  auto families = fontconfig_families();
  if (!families) return families.error();
  return family_name_list(*families, user_locale(app));
}

}  // namespace brindlework
