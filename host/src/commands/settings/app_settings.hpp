#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/command_error.hpp"

namespace brindlework {

// The user's application preferences, in the key order of the file and of every reply.
struct AppSettings {
  std::string theme = "light";
  std::string canvas_background = "light";
  bool canvas_grid = false;
  std::string default_paper = "B5";
  std::uint8_t default_gutter_mm = 5;
  bool preview_spread = true;
  std::string preview_layout = "paged";
};

// Reads a record: a missing key takes its default and an unknown key is ignored. A value of the wrong
// type (null included) or a gutter outside 0..255 is a Json error whose detail says what was found.
// Duplicate keys are the parser's concern (see parse_strict_json).
Result<AppSettings> app_settings_from_json(const nlohmann::json& value);

// The record with its keys in order.
nlohmann::ordered_json app_settings_to_json(const AppSettings& settings);

// Checks every value against its fixed list, in key order, stopping at the first failure (InvalidInput).
Status validate_app_settings(const AppSettings& settings);

}  // namespace brindlework
