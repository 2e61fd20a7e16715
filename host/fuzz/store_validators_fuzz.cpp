// libFuzzer target: the text of a store file (settings, user presets, custom templates, recent projects) through the
// strict JSON reader and each store's reader and validation; a record that passes must read back
// the same from what the host writes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "commands/custom_templates/custom_templates.hpp"
#include "commands/presets/user_presets.hpp"
#include "commands/recent_projects/recent_projects.hpp"
#include "commands/settings/app_settings.hpp"
#include "lib/strict_json.hpp"

namespace {

// Reads the value as settings, and only a record that also passes validation is checked further.
// Its two-space text is parsed back by the library's parser, not the strict one, and must read and
// write out to the same text.
void check_settings(const nlohmann::json& value) {
  auto settings = brindlework::app_settings_from_json(value);
  if (!settings || !brindlework::validate_app_settings(*settings)) return;
  const std::string written = brindlework::app_settings_to_json(*settings).dump(2);
  auto reread = brindlework::app_settings_from_json(nlohmann::json::parse(written));
  if (!reread || brindlework::app_settings_to_json(*reread).dump(2) != written) __builtin_trap();
}

// Does the same round trip for user presets. The written text must first pass the strict reader,
// and the run traps if that reader refuses what the host writes.
void check_presets(const nlohmann::json& value) {
  auto presets = brindlework::user_presets_from_json(value);
  if (!presets || !brindlework::validate_user_presets(*presets)) return;
  const std::string written = brindlework::user_presets_to_json(*presets).dump(2);
  auto parsed = brindlework::parse_strict_json(written);
  if (!parsed) __builtin_trap();
  auto reread = brindlework::user_presets_from_json(*parsed);
  if (!reread || brindlework::user_presets_to_json(*reread).dump(2) != written) __builtin_trap();
}

// Works like the presets check, but the reread record must also pass validation again, so writing
// never turns a valid list into one the host would refuse.
void check_custom_templates(const nlohmann::json& value) {
  auto templates = brindlework::custom_templates_from_json(value);
  if (!templates || !brindlework::validate_custom_templates(*templates)) return;
  const std::string written = brindlework::custom_templates_to_json(*templates).dump(2);
  auto parsed = brindlework::parse_strict_json(written);
  if (!parsed) __builtin_trap();
  auto reread = brindlework::custom_templates_from_json(*parsed);
  if (!reread || !brindlework::validate_custom_templates(*reread)) __builtin_trap();
  if (brindlework::custom_templates_to_json(*reread).dump(2) != written) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The recent list is read from the raw text by its own reader, so it is tried before the strict
  // parse can end the run. Its reread record must compare equal to the first one.
  if (auto recent = brindlework::parse_recent_projects(text)) {
    auto reread = brindlework::parse_recent_projects(brindlework::recent_projects_to_json(*recent).dump(2));
    if (!reread || *reread != *recent) __builtin_trap();
  }
  // One strict parse feeds all three store checks, and each check returns quietly on a shape it
  // cannot read.
  auto value = brindlework::parse_strict_json(text);
  if (!value) return 0;
  check_settings(*value);
  check_presets(*value);
  check_custom_templates(*value);
  return 0;
}
