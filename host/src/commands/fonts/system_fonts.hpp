#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/app_handle.hpp"
#include "lib/command_error.hpp"

namespace brindlework {

// One of a family's names with the language fontconfig tags it with ("ja", "zh-tw", "en"); the tag
// is empty when the font gives none.
struct LocalizedFamilyName {
  std::string name;
  std::string lang;
};
using FamilyNames = std::vector<LocalizedFamilyName>;

// The user's locale for messages as glibc resolves it: LC_ALL, then LC_MESSAGES, then LANG, the first
// one set and not empty. Empty when none is.
std::string user_locale(const AppHandle& app);

// The name to show for one family: the one in the locale's language (a POSIX locale such as
// "ja_JP.UTF-8"), else the English one, else the first. Names that are not valid UTF-8 are passed
// over; a family left with none has no name to show.
std::optional<std::string> choose_family_name(const FamilyNames& names, std::string_view locale);

// One chosen name per family, in byte order of the UTF-8 text, each name once.
std::vector<std::string> family_name_list(const std::vector<FamilyNames>& families, std::string_view locale);

// The installed families, read afresh from fontconfig at every call so that fonts installed while the
// program runs show up.
Result<std::vector<FamilyNames>> fontconfig_families();

// The command's body.
Result<std::vector<std::string>> list_system_fonts(const AppHandle& app);

}  // namespace brindlework
