/*
 * Converts the user's preferences between JSON and AppSettings and checks each value against its
 * fixed list. Reading is two steps: app_settings_from_json starts from the struct's defaults and
 * checks only types and the u8 range, then validate_app_settings checks the texts and the gutter
 * against their lists. app_settings_to_json writes all seven keys in a fixed order.
 */
#include "commands/settings/app_settings.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "lib/strict_json.hpp"
#include "lib/utf8.hpp"

namespace brindlework {

namespace {

// Values are compared exactly, so "Dark" or "a4" is refused.
constexpr std::array<std::string_view, 2> kThemes = {"light", "dark"};
constexpr std::array<std::string_view, 5> kCanvasBackgrounds = {"dark", "gray", "light", "beige", "system"};
constexpr std::array<std::string_view, 4> kPapers = {"A4", "A5", "B5", "B4"};
// The only gutter widths accepted; gutter_list prints them as "[3, 5]" for the error message.
constexpr std::array<std::uint8_t, 2> kGutters = {3, 5};
constexpr std::array<std::string_view, 2> kPreviewLayouts = {"scroll", "paged"};

CommandError wrong_type(const nlohmann::json& value, const char* expected) {
  return CommandError::json("invalid type: " + describe_json_value(value) + ", expected " + expected);
}

// Each reader leaves `target` alone when the key is absent, so the default stays.
Status read_text(const nlohmann::json& object, std::string_view key, std::string& target) {
  const nlohmann::json* value = find_member(object, key);
  if (!value) return success();
  if (!value->is_string()) return wrong_type(*value, "a string");
  target = value->get<std::string>();
  return success();
}

Status read_flag(const nlohmann::json& object, std::string_view key, bool& target) {
  const nlohmann::json* value = find_member(object, key);
  if (!value) return success();
  if (!value->is_boolean()) return wrong_type(*value, "a boolean");
  target = value->get<bool>();
  return success();
}

Status read_u8(const nlohmann::json& object, std::string_view key, std::uint8_t& target) {
  const nlohmann::json* value = find_member(object, key);
  if (!value) return success();
  // Only integers written as integers count; 5.0, "5" and true are of the wrong type.
  if (!value->is_number_integer()) return wrong_type(*value, "u8");
  // nlohmann keeps non-negative and negative integers in different kinds, so each is checked its
  // own way: 255 passes, 256 and -1 fail.
  const bool in_range =
      value->is_number_unsigned()
          ? value->get<std::uint64_t>() <= std::numeric_limits<std::uint8_t>::max()
          : value->get<std::int64_t>() >= 0 && value->get<std::int64_t>() <= std::numeric_limits<std::uint8_t>::max();
  if (!in_range) return CommandError::json("invalid value: integer `" + value->dump() + "`, expected u8");
  // Exact in either kind, since the value is known to be 0..255.
  target = static_cast<std::uint8_t>(value->get<std::int64_t>());
  return success();
}

template <typename List, typename Value>
bool allowed(const List& list, const Value& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

std::string gutter_list() {
  std::string text = "[";
  for (std::size_t i = 0; i < kGutters.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(kGutters[i]);
  }
  return text + "]";
}

}  // namespace

Result<AppSettings> app_settings_from_json(const nlohmann::json& value) {
  // An array, null or scalar is refused before any key is read.
  if (!value.is_object()) return wrong_type(value, "struct AppSettings");
  AppSettings settings;
  // The initializer list runs all seven reads, left to right, before the loop looks at any; the
  // first failure in key order is returned and the partly filled settings are dropped.
  for (Status read :
       {read_text(value, "theme", settings.theme), read_text(value, "canvasBackground", settings.canvas_background),
        read_flag(value, "canvasGrid", settings.canvas_grid), read_text(value, "defaultPaper", settings.default_paper),
        read_u8(value, "defaultGutterMm", settings.default_gutter_mm),
        read_flag(value, "previewSpread", settings.preview_spread),
        read_text(value, "previewLayout", settings.preview_layout)}) {
    if (!read) return read.error();
  }
  return settings;
}

nlohmann::ordered_json app_settings_to_json(const AppSettings& settings) {
  // ordered_json keeps insertion order, so the keys come out in the order assigned below.
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["theme"] = settings.theme;
  json["canvasBackground"] = settings.canvas_background;
  json["canvasGrid"] = settings.canvas_grid;
  json["defaultPaper"] = settings.default_paper;
  json["defaultGutterMm"] = settings.default_gutter_mm;
  json["previewSpread"] = settings.preview_spread;
  json["previewLayout"] = settings.preview_layout;
  return json;
}

Status validate_app_settings(const AppSettings& settings) {
  // canvas_grid and preview_spread have no list, since any boolean is allowed.
  if (!allowed(kThemes, settings.theme))
    return CommandError::invalid_input("unknown app theme " + clip_for_message(settings.theme));
  if (!allowed(kCanvasBackgrounds, settings.canvas_background)) {
    return CommandError::invalid_input("unknown canvas background " + clip_for_message(settings.canvas_background));
  }
  if (!allowed(kPapers, settings.default_paper)) {
    return CommandError::invalid_input("unknown default paper " + clip_for_message(settings.default_paper));
  }
  if (!allowed(kGutters, settings.default_gutter_mm)) {
    // The message lists the allowed widths rather than echoing the bad one.
    return CommandError::invalid_input("default gutter must be one of " + gutter_list() + " mm");
  }
  if (!allowed(kPreviewLayouts, settings.preview_layout)) {
    return CommandError::invalid_input("unknown preview layout " + clip_for_message(settings.preview_layout));
  }
  return success();
}

}  // namespace brindlework
