#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/app_handle.hpp"
#include "lib/command_error.hpp"

namespace brindlework {

// The author's own page layouts, kept outside projects in one file of the application data folder.
inline constexpr const char* kCustomTemplatesFileName = "custom-templates.json";
inline constexpr std::size_t kMaxCustomTemplates = 100;
inline constexpr std::size_t kMaxTemplateNameUnits = 40;
inline constexpr std::size_t kMaxTemplatePanels = 20;
inline constexpr std::size_t kMinPanelPoints = 3;
inline constexpr std::size_t kMaxPanelPoints = 64;

struct CustomTemplatePanel {
  std::string id;
  std::vector<std::array<double, 2>> points;
};

struct CustomTemplate {
  std::string id;
  std::string name;
  double width = 0;
  double height = 0;
  std::vector<CustomTemplatePanel> panels;
  std::optional<std::string> print_preset;
};

struct CustomTemplates {
  std::vector<CustomTemplate> templates;
};

// The record as the file and the page give it: unknown keys ignored, a missing `templates` empty,
// every other key required but `printPreset`. Wrong shapes are Json errors.
Result<CustomTemplates> custom_templates_from_json(const nlohmann::json& value);
// Keys in the file's order, numbers as doubles (1066 is written 1066.0), no `printPreset` key when
// the template has no paper.
nlohmann::ordered_json custom_templates_to_json(const CustomTemplates& templates);

// The limits of the record, first failure wins; failures are InvalidInput. They are the page's own
// (names of 1-40 UTF-16 units, a paper the editor knows), so that every record the page cannot use
// is refused here, where an unreadable file is kept aside, and never reaches the page.
Status validate_custom_templates(const CustomTemplates& templates);

// The stored templates, or an empty list when there is no file. A file refused for its content is
// kept aside before the error is answered (see read_user_store).
Result<CustomTemplates> read_custom_templates(const AppHandle& app);
// Validates, then replaces the file; nothing is written when validation fails.
Status write_custom_templates(const AppHandle& app, const CustomTemplates& templates);

}  // namespace brindlework
