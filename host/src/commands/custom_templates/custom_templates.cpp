/*
 * Reads, checks, writes and stores the author's custom page templates in one JSON file of the
 * application data folder. custom_templates_from_json walks the JSON down through read_template,
 * read_panel and read_point, and each of them fails with a Json error at the first wrong shape.
 * validate_custom_templates then applies the limits as InvalidInput errors.
 * custom_templates_to_json writes the record back in a fixed key order. read_custom_templates and
 * write_custom_templates connect these to the file: reading goes through the user store reader
 * with the size limit, and writing validates before anything reaches disk.
 */
#include "commands/custom_templates/custom_templates.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "commands/user_files/user_file.hpp"
#include "lib/folders.hpp"
#include "lib/strict_json.hpp"
#include "lib/utf8.hpp"

namespace brindlework {

namespace {

// Ids are measured in bytes, so 64 ASCII characters fit but fewer multibyte ones do;
// validate_template counts names differently.
constexpr std::size_t kMaxIdBytes = 64;
// A full list of 100 templates of 20 panels of 64 points is a few megabytes; a much larger file
// was not written by us.
constexpr std::size_t kMaxTemplatesFileSize = 16 << 20;
// The papers the editor knows; a template of another paper could not be applied.
constexpr std::array<std::string_view, 8> kPrintPresets = {"A4", "A4-L", "A5", "A5-L", "B5", "B5-L", "B4", "B4-L"};

// Builds the Json error that every shape check shares, naming the value found through
// describe_json_value and the shape expected.
CommandError wrong_type(const nlohmann::json& value, const char* expected) {
  return CommandError::json("invalid type: " + describe_json_value(value) + ", expected " + expected);
}

CommandError missing_field(const char* key) { return CommandError::json(std::string("missing field `") + key + "`"); }

// A missing key fails with its name in backticks, as in missing field `width`; a present null is
// returned and left to the caller's type check.
Result<const nlohmann::json*> required(const nlohmann::json& object, const char* key) {
  const nlohmann::json* value = find_member(object, key);
  if (!value) return missing_field(key);
  return value;
}

Result<std::string> required_text(const nlohmann::json& object, const char* key) {
  auto value = required(object, key);
  if (!value) return value.error();
  if (!(*value)->is_string()) return wrong_type(**value, "a string");
  return (*value)->get<std::string>();
}

// Takes any JSON number, integer or not, and reads it as a double, so 1066 and 1066.0 read alike.
Result<double> number(const nlohmann::json& value) {
  if (!value.is_number()) return wrong_type(value, "f64");
  return value.get<double>();
}

Result<double> required_number(const nlohmann::json& object, const char* key) {
  auto value = required(object, key);
  if (!value) return value.error();
  return number(**value);
}

Result<const nlohmann::json*> required_list(const nlohmann::json& object, const char* key) {
  auto value = required(object, key);
  if (!value) return value.error();
  if (!(*value)->is_array()) return wrong_type(**value, "a sequence");
  return *value;
}

// A point is exactly two numbers: [1, 2, 3] fails with invalid length 3, and [1, "2"] fails on the
// type of the second element.
Result<std::array<double, 2>> read_point(const nlohmann::json& element) {
  if (!element.is_array()) return wrong_type(element, "a tuple of size 2");
  if (element.size() != 2) {
    return CommandError::json("invalid length " + std::to_string(element.size()) + ", expected a tuple of size 2");
  }
  auto x = number(element[0]);
  if (!x) return x.error();
  auto y = number(element[1]);
  if (!y) return y.error();
  return std::array<double, 2>{*x, *y};
}

// Checks the id, then the points; the first bad point ends the read, so no partial panel is
// returned.
Result<CustomTemplatePanel> read_panel(const nlohmann::json& element) {
  if (!element.is_object()) return wrong_type(element, "struct CustomTemplatePanel");
  auto id = required_text(element, "id");
  if (!id) return id.error();
  auto list = required_list(element, "points");
  if (!list) return list.error();
  CustomTemplatePanel panel{std::move(*id), {}};
  panel.points.reserve((*list)->size());
  for (const nlohmann::json& point : **list) {
    auto read = read_point(point);
    if (!read) return read.error();
    panel.points.push_back(*read);
  }
  return panel;
}

// Fields are checked in the order id, name, width, height, panels, printPreset, which decides the
// error a record with several faults gets; keys not named here are ignored.
Result<CustomTemplate> read_template(const nlohmann::json& element) {
  if (!element.is_object()) return wrong_type(element, "struct CustomTemplate");
  auto id = required_text(element, "id");
  if (!id) return id.error();
  auto name = required_text(element, "name");
  if (!name) return name.error();
  auto width = required_number(element, "width");
  if (!width) return width.error();
  auto height = required_number(element, "height");
  if (!height) return height.error();
  auto list = required_list(element, "panels");
  if (!list) return list.error();
  CustomTemplate tmpl{std::move(*id), std::move(*name), *width, *height, {}, std::nullopt};
  tmpl.panels.reserve((*list)->size());
  for (const nlohmann::json& panel : **list) {
    auto read = read_panel(panel);
    if (!read) return read.error();
    tmpl.panels.push_back(std::move(read).value());
  }
  // Absent and null both mean a template without a paper.
  if (const nlohmann::json* preset = find_member(element, "printPreset"); preset && !preset->is_null()) {
    // A present value other than null must be text; whether it names a known paper is left to
    // validate_template.
    if (!preset->is_string()) return wrong_type(*preset, "a string");
    tmpl.print_preset = preset->get<std::string>();
  }
  return tmpl;
}

bool is_id_length(const std::string& id) { return !id.empty() && id.size() <= kMaxIdBytes; }

Status invalid(std::string message) { return CommandError::invalid_input(std::move(message)); }

// Limits are checked after parsing: 3 to 64 points, each coordinate finite; signs and sizes are
// otherwise free.
Status validate_panel(const CustomTemplatePanel& panel) {
  if (!is_id_length(panel.id)) return invalid("template id must be 1-64 characters");
  const std::string shown = clip_for_message(panel.id);
  if (panel.points.size() < kMinPanelPoints || panel.points.size() > kMaxPanelPoints) {
    return invalid("panel " + shown + " must have " + std::to_string(kMinPanelPoints) + "-" +
                   std::to_string(kMaxPanelPoints) + " points");
  }
  for (const auto& [x, y] : panel.points) {
    if (!std::isfinite(x) || !std::isfinite(y)) return invalid("panel " + shown + " has a non-finite coordinate");
  }
  return success();
}

Status validate_template(const CustomTemplate& tmpl) {
  if (!is_id_length(tmpl.id)) return invalid("template id must be 1-64 characters");
  // The length comes from utf16_unit_count, so it can differ from both the byte count and the
  // character count; a length of 0 fails just as 41 does.
  const std::size_t name_units = utf16_unit_count(tmpl.name);
  if (name_units == 0 || name_units > kMaxTemplateNameUnits) {
    return invalid("template name must be 1-" + std::to_string(kMaxTemplateNameUnits) + " characters");
  }
  const std::string shown = clip_for_message(tmpl.id);
  // Zero, negative, NaN and infinite sizes all fail; 0.5 passes.
  auto positive = [](double value) { return std::isfinite(value) && value > 0; };
  if (!positive(tmpl.width) || !positive(tmpl.height))
    return invalid("template " + shown + " has a malformed canvas size");
  if (tmpl.panels.empty() || tmpl.panels.size() > kMaxTemplatePanels) {
    return invalid("template " + shown + " must have 1-" + std::to_string(kMaxTemplatePanels) + " panels");
  }
  for (const auto& panel : tmpl.panels) {
    // Panels are checked in order, and the first failing panel's error is returned as it is.
    if (auto valid = validate_panel(panel); !valid) return valid;
  }
  // The match is exact and case-sensitive: "A4-L" passes and "a4-l" fails; a template without a
  // preset skips the check.
  if (tmpl.print_preset &&
      std::find(kPrintPresets.begin(), kPrintPresets.end(), *tmpl.print_preset) == kPrintPresets.end()) {
    return invalid("template " + shown + " has an unknown print preset: " + clip_for_message(*tmpl.print_preset));
  }
  return success();
}

// Fails only when the application data folder cannot be found; no file is looked for here.
Result<std::filesystem::path> templates_path(const AppHandle& app) {
  auto folder = app_data_dir(app);
  if (!folder) return folder.error();
  return *folder / kCustomTemplatesFileName;
}

}  // namespace

// A top level that is not an object fails, but an object without templates gives an empty list
// rather than a missing-field error.
Result<CustomTemplates> custom_templates_from_json(const nlohmann::json& value) {
  if (!value.is_object()) return wrong_type(value, "struct CustomTemplates");
  CustomTemplates record;
  const nlohmann::json* list = find_member(value, "templates");
  if (!list) return record;
  if (!list->is_array()) return wrong_type(*list, "a sequence");
  record.templates.reserve(list->size());
  for (const nlohmann::json& element : *list) {
    auto read = read_template(element);
    if (!read) return read.error();
    record.templates.push_back(std::move(read).value());
  }
  return record;
}

// ordered_json keeps insertion order, so keys come out as id, name, width, height, panels,
// printPreset, and each point is written as a two-element array.
nlohmann::ordered_json custom_templates_to_json(const CustomTemplates& record) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& tmpl : record.templates) {
    nlohmann::ordered_json panels = nlohmann::ordered_json::array();
    for (const auto& panel : tmpl.panels) {
      nlohmann::ordered_json points = nlohmann::ordered_json::array();
      for (const auto& [x, y] : panel.points) points.push_back({x, y});
      nlohmann::ordered_json object;
      object["id"] = panel.id;
      object["points"] = std::move(points);
      panels.push_back(std::move(object));
    }
    nlohmann::ordered_json object;
    object["id"] = tmpl.id;
    object["name"] = tmpl.name;
    object["width"] = tmpl.width;  // doubles: 1066 is written as 1066.0
    object["height"] = tmpl.height;
    object["panels"] = std::move(panels);
    if (tmpl.print_preset) object["printPreset"] = *tmpl.print_preset;
    list.push_back(std::move(object));
  }
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["templates"] = std::move(list);
  return json;
}

// The count is checked before any template, so 101 otherwise valid templates fail on the count
// alone.
Status validate_custom_templates(const CustomTemplates& record) {
  if (record.templates.size() > kMaxCustomTemplates) {
    return invalid("at most " + std::to_string(kMaxCustomTemplates) + " custom templates");
  }
  for (const auto& tmpl : record.templates) {
    if (auto valid = validate_template(tmpl); !valid) return valid;
  }
  return success();
}

Result<CustomTemplates> read_custom_templates(const AppHandle& app) {
  auto path = templates_path(app);
  if (!path) return path.error();
  // A file we cannot use is kept aside, so the page's next save does not overwrite the author's
  // templates with a list of one.
  auto stored = read_json_user_store<CustomTemplates>(*path, kMaxTemplatesFileSize, custom_templates_from_json,
                                                      validate_custom_templates);
  // The store gives no value when there is no file, and that becomes an empty list here.
  if (!stored) return stored.error();
  return stored->value_or(CustomTemplates{});
}

Status write_custom_templates(const AppHandle& app, const CustomTemplates& record) {
  auto path = templates_path(app);
  if (!path) return path.error();
  if (auto valid = validate_custom_templates(record); !valid) return valid;
  // Texts came from strict JSON, so they are UTF-8; replacing only keeps the dump from throwing.
  return write_user_file(
      *path,
      custom_templates_to_json(record).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
}

}  // namespace brindlework
