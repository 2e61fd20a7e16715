/*
 * Loads, checks and saves the user's colour and gradient presets, favourite font names and hidden
 * pack-preset keys, kept as one JSON file in the app data folder. user_presets_from_json checks
 * only shape and stops at the first error. validate_user_presets separately enforces counts,
 * lengths, colour syntax and key form. read_user_presets hands both to read_json_user_store, and
 * write_user_presets validates before dumping indented JSON with a trailing newline.
 */
#include "commands/presets/user_presets.hpp"

#include <cmath>
#include <cstdio>

#include "commands/user_files/user_file.hpp"
#include "lib/folders.hpp"
#include "lib/strict_json.hpp"
#include "lib/utf8.hpp"

namespace brindlework {

namespace {

// Ids are limited in bytes, so multibyte text fits fewer characters; names and font names below
// are counted in code points by scalar_count.
constexpr std::size_t kMaxPresetIdBytes = 64;
constexpr std::size_t kMaxPresetNameChars = 40;
constexpr std::size_t kMaxFavoriteFontChars = 128;
// The longest key a legal pack makes: a pack id of 64, "/", a preset id of 64.
constexpr std::size_t kMaxHiddenKeyBytes = 64 + 1 + 64;
// A full record is a few tens of kilobytes; a much larger file was not written by us.
constexpr std::size_t kMaxPresetsFileSize = 4 << 20;

// Gives e.g. "invalid type: ..., expected a string", with the value rendered by
// describe_json_value.
CommandError wrong_type(const nlohmann::json& value, const char* expected) {
  return CommandError::json("invalid type: " + describe_json_value(value) + ", expected " + expected);
}

CommandError missing_field(const char* key) { return CommandError::json(std::string("missing field `") + key + "`"); }

// A null is neither missing nor a string, so it fails as a wrong type.
Result<std::string> required_text(const nlohmann::json& object, const char* key) {
  const nlohmann::json* value = find_member(object, key);
  if (!value) return missing_field(key);
  if (!value->is_string()) return wrong_type(*value, "a string");
  return value->get<std::string>();
}

Result<std::optional<std::string>> optional_name(const nlohmann::json& object) {
  const nlohmann::json* value = find_member(object, "name");
  // Unlike required_text, a null name is treated as absent.
  if (!value || value->is_null()) return std::optional<std::string>();
  if (!value->is_string()) return wrong_type(*value, "a string");
  return std::optional<std::string>(value->get<std::string>());
}

// Missing means empty; each element is read by `read_one`.
template <typename T, typename ReadOne>
Result<std::vector<T>> read_list(const nlohmann::json& object, const char* key, ReadOne read_one) {
  std::vector<T> list;
  const nlohmann::json* value = find_member(object, key);
  if (!value) return list;
  // A null list is a wrong type, not an empty list, and one bad element rejects the whole document
  // with that element's error.
  if (!value->is_array()) return wrong_type(*value, "a sequence");
  list.reserve(value->size());
  for (const nlohmann::json& element : *value) {
    Result<T> read = read_one(element);
    if (!read) return read.error();
    list.push_back(std::move(read).value());
  }
  return list;
}

Result<std::string> read_text_element(const nlohmann::json& element) {
  if (!element.is_string()) return wrong_type(element, "a string");
  return element.get<std::string>();
}

Result<UserColorPreset> read_color(const nlohmann::json& element) {
  if (!element.is_object()) return wrong_type(element, "struct UserColorPreset");
  UserColorPreset preset;
  // Fields are read in the order id, fill, stroke, name, and the first failure is the one
  // returned.
  auto id = required_text(element, "id");
  if (!id) return id.error();
  auto fill = required_text(element, "fill");
  if (!fill) return fill.error();
  auto stroke = required_text(element, "stroke");
  if (!stroke) return stroke.error();
  auto name = optional_name(element);
  if (!name) return name.error();
  return UserColorPreset{std::move(*id), std::move(*fill), std::move(*stroke), std::move(*name)};
}

Result<UserGradientPreset> read_gradient(const nlohmann::json& element) {
  if (!element.is_object()) return wrong_type(element, "struct UserGradientPreset");
  auto id = required_text(element, "id");
  if (!id) return id.error();
  auto from = required_text(element, "from");
  if (!from) return from.error();
  auto to = required_text(element, "to");
  if (!to) return to.error();
  // angle is required and any JSON number, integer or float, is read as a double; its range is
  // checked only in validate_user_presets.
  const nlohmann::json* angle = find_member(element, "angle");
  if (!angle) return missing_field("angle");
  if (!angle->is_number()) return wrong_type(*angle, "f64");
  auto name = optional_name(element);
  if (!name) return name.error();
  return UserGradientPreset{std::move(*id), std::move(*from), std::move(*to), angle->get<double>(), std::move(*name)};
}

std::size_t scalar_count(std::string_view utf8) {
  std::size_t count = 0;
  // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), i.e. code points: "café" is 5
  // bytes and counts 4.
  for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
  return count;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The key as the message shows it: in double quotes, with quotes, backslashes and control
// characters escaped.
std::string quoted_for_message(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char escaped[12];
          std::snprintf(escaped, sizeof escaped, "\\u{%x}", byte);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

bool is_hidden_pack_preset_key(std::string_view key) {
  // Only the total length is bounded. The key must hold exactly one slash with text on both sides:
  // "core/red" passes, while "/red", "core/" and "a/b/c" do not.
  if (key.size() > kMaxHiddenKeyBytes) return false;
  const std::size_t slash = key.find('/');
  return slash != std::string_view::npos && slash != 0 && slash + 1 != key.size() &&
         key.find('/', slash + 1) == std::string_view::npos;
}

Status validate_named_id(const std::string& id, const std::optional<std::string>& name) {
  // The id is checked first, so a bad id is reported even when the name is also too long.
  if (auto valid = validate_preset_id(id); !valid) return valid;
  return validate_preset_name(name);
}

Result<std::filesystem::path> presets_path(const AppHandle& app) {
  auto folder = app_data_dir(app);
  if (!folder) return folder.error();
  return *folder / kUserPresetsFileName;
}

}  // namespace

Result<UserPresets> user_presets_from_json(const nlohmann::json& value) {
  // Keys other than the four lists are not looked at; count and range limits are left to
  // validate_user_presets.
  if (!value.is_object()) return wrong_type(value, "struct UserPresets");
  auto colors = read_list<UserColorPreset>(value, "colors", read_color);
  if (!colors) return colors.error();
  auto gradients = read_list<UserGradientPreset>(value, "gradients", read_gradient);
  if (!gradients) return gradients.error();
  auto fonts = read_list<std::string>(value, "favoriteFonts", read_text_element);
  if (!fonts) return fonts.error();
  auto hidden = read_list<std::string>(value, "hiddenPackPresetKeys", read_text_element);
  if (!hidden) return hidden.error();
  return UserPresets{std::move(*colors), std::move(*gradients), std::move(*fonts), std::move(*hidden)};
}

nlohmann::ordered_json user_presets_to_json(const UserPresets& presets) {
  // name is appended last and only when set, so each object's key order is id, fill, stroke (or
  // from, to, angle), then name.
  auto named = [](nlohmann::ordered_json object, const std::optional<std::string>& name) {
    if (name) object["name"] = *name;
    return object;
  };
  nlohmann::ordered_json colors = nlohmann::ordered_json::array();
  for (const auto& preset : presets.colors) {
    nlohmann::ordered_json object;
    object["id"] = preset.id;
    object["fill"] = preset.fill;
    object["stroke"] = preset.stroke;
    colors.push_back(named(std::move(object), preset.name));
  }
  nlohmann::ordered_json gradients = nlohmann::ordered_json::array();
  for (const auto& preset : presets.gradients) {
    nlohmann::ordered_json object;
    object["id"] = preset.id;
    object["from"] = preset.from;
    object["to"] = preset.to;
    object["angle"] = preset.angle;  // a double: 90 is written as 90.0
    gradients.push_back(named(std::move(object), preset.name));
  }
  // All four lists are always written, empty ones as [].
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["colors"] = std::move(colors);
  json["gradients"] = std::move(gradients);
  json["favoriteFonts"] = presets.favorite_fonts;
  json["hiddenPackPresetKeys"] = presets.hidden_pack_preset_keys;
  return json;
}

bool is_user_preset_colour(std::string_view text) {
  // Accepts '#' with 3, 6 or 8 hex digits ("#abc", "#a1b2c3", "#a1b2c3ff"); "#abcd" fails the
  // length test. Testing length first also guarantees that text[0] exists.
  if (text.size() != 4 && text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  for (char c : text.substr(1)) {
    if (!is_hex_digit(c)) return false;
  }
  return true;
}

Status validate_preset_id(const std::string& id) {
  if (id.empty() || id.size() > kMaxPresetIdBytes)
    return CommandError::invalid_input("preset id must be 1-64 characters");
  return success();
}

Status validate_preset_name(const std::optional<std::string>& name) {
  if (name && scalar_count(*name) > kMaxPresetNameChars) {
    return CommandError::invalid_input("preset name must be at most " + std::to_string(kMaxPresetNameChars) +
                                       " characters");
  }
  return success();
}

Status validate_user_presets(const UserPresets& presets) {
  // Checks run in a fixed order: counts, then hidden keys, fonts, colours and gradients. Only the
  // first failing rule is reported.
  if (presets.colors.size() > kMaxPresetsOfEachKind || presets.gradients.size() > kMaxPresetsOfEachKind ||
      presets.favorite_fonts.size() > kMaxPresetsOfEachKind) {
    return CommandError::invalid_input("at most " + std::to_string(kMaxPresetsOfEachKind) + " presets of each kind");
  }
  if (presets.hidden_pack_preset_keys.size() > kMaxHiddenPackPresets) {
    return CommandError::invalid_input("at most " + std::to_string(kMaxHiddenPackPresets) + " hidden pack presets");
  }
  for (const auto& key : presets.hidden_pack_preset_keys) {
    if (!is_hidden_pack_preset_key(key)) {
      // The key passes through clip_for_message before quoting, so a long key does not swell the
      // message.
      return CommandError::invalid_input("hidden pack preset key " + quoted_for_message(clip_for_message(key)) +
                                         " must look like <packId>/<presetId>");
    }
  }
  for (const auto& font : presets.favorite_fonts) {
    const std::size_t length = scalar_count(font);
    // Empty font names are refused, as well as names over 128 code points.
    if (length == 0 || length > kMaxFavoriteFontChars) {
      return CommandError::invalid_input("favourite font names must be 1-" + std::to_string(kMaxFavoriteFontChars) +
                                         " characters");
    }
  }
  for (const auto& preset : presets.colors) {
    if (auto valid = validate_named_id(preset.id, preset.name); !valid) return valid;
    if (!is_user_preset_colour(preset.fill) || !is_user_preset_colour(preset.stroke)) {
      return CommandError::invalid_input("color preset " + preset.id + " has a malformed colour");
    }
  }
  for (const auto& preset : presets.gradients) {
    if (auto valid = validate_named_id(preset.id, preset.name); !valid) return valid;
    if (!is_user_preset_colour(preset.from) || !is_user_preset_colour(preset.to)) {
      return CommandError::invalid_input("gradient preset " + preset.id + " has a malformed colour");
    }
    // isfinite rejects NaN and infinities; the comparisons alone would let NaN through because it
    // compares false. Both 0 and 360 are allowed.
    if (!std::isfinite(preset.angle) || preset.angle < 0 || preset.angle > 360) {
      return CommandError::invalid_input("gradient preset " + preset.id + " has an angle outside 0-360");
    }
  }
  return success();
}

Result<UserPresets> read_user_presets(const AppHandle& app) {
  auto path = presets_path(app);
  if (!path) return path.error();
  // A file we cannot use is kept aside, so the page's next change does not overwrite it.
  auto stored =
      read_json_user_store<UserPresets>(*path, kMaxPresetsFileSize, user_presets_from_json, validate_user_presets);
  if (!stored) return stored.error();
  // When the store yields no value, an empty set of presets is returned.
  return stored->value_or(UserPresets{});
}

Status write_user_presets(const AppHandle& app, const UserPresets& presets) {
  auto path = presets_path(app);
  if (!path) return path.error();
  // Validation comes before writing, so a rejected set leaves the file as it was.
  if (auto valid = validate_user_presets(presets); !valid) return valid;
  // Texts came from strict JSON, so they are UTF-8; replacing only keeps the dump from throwing.
  return write_user_file(
      *path,
      user_presets_to_json(presets).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
}

}  // namespace brindlework
