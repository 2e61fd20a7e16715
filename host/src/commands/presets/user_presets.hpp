#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/app_handle.hpp"
#include "lib/command_error.hpp"

namespace brindlework {

inline constexpr const char* kUserPresetsFileName = "user-presets.json";
inline constexpr std::size_t kMaxPresetsOfEachKind = 60;
inline constexpr std::size_t kMaxHiddenPackPresets = 200;

struct UserColorPreset {
  std::string id;
  std::string fill;
  std::string stroke;
  std::optional<std::string> name;
};

struct UserGradientPreset {
  std::string id;
  std::string from;
  std::string to;
  double angle = 0;
  std::optional<std::string> name;
};

struct UserPresets {
  std::vector<UserColorPreset> colors;
  std::vector<UserGradientPreset> gradients;
  std::vector<std::string> favorite_fonts;
  std::vector<std::string> hidden_pack_preset_keys;
};

// The record as the file and the page give it: unknown keys ignored, missing lists empty, a missing
// or null name absent. Wrong shapes are Json errors.
Result<UserPresets> user_presets_from_json(const nlohmann::json& value);
// Keys in the file's order; a preset without a name has no "name" key.
nlohmann::ordered_json user_presets_to_json(const UserPresets& presets);

// "#" and 3, 6 or 8 hexadecimal digits.
bool is_user_preset_colour(std::string_view text);
Status validate_preset_id(const std::string& id);
Status validate_preset_name(const std::optional<std::string>& name);
// The limits of the record, first failure wins; failures are InvalidInput.
Status validate_user_presets(const UserPresets& presets);

// The stored presets, or four empty lists when there is no file. A file refused for its content is
// kept aside before the error is answered (see read_user_store).
Result<UserPresets> read_user_presets(const AppHandle& app);
// Validates, then replaces the file; nothing is written when validation fails.
Status write_user_presets(const AppHandle& app, const UserPresets& presets);

}  // namespace brindlework
