/*
 * Checks only the top-level shape of a parsed project document, and builds the refusals for a
 * project.json that is too large or holds too many values.
 */
#include "commands/project_read/project_json.hpp"

#include "lib/strict_json.hpp"

namespace brindlework {

namespace {

bool has_page_shape(const nlohmann::json& page) {
  return array_member(page, "layers") != nullptr && object_member(page, "canvas") != nullptr;
}

}  // namespace

Result<int> validate_project_json(const nlohmann::json& project) {
  if (string_member(project, "format") != "tavrinok-studio") {
    return CommandError::unsupported_format("format must be tavrinok-studio");
  }
  const auto version = unsigned_member(project, "version");
  if (version != 2u && version != 3u) return CommandError::unsupported_format("version must be 2 or 3");

  const auto missing = [] { return CommandError::invalid_input("project.json is missing required fields"); };
  if (!array_member(project, "requiredPacks") || !object_member(project, "editor")) return missing();
  // Version 3 needs a non-empty "pages" array whose every page has a "layers" array and a "canvas"
  // object; version 2 carries those two on the document itself.
  if (*version == 3) {
    const nlohmann::json* pages = array_member(project, "pages");
    if (!pages || pages->empty()) return missing();
    for (const auto& page : *pages) {
      if (!has_page_shape(page)) return missing();
    }
  } else if (!has_page_shape(project)) {
    return missing();
  }
  // The version can only be 2 or 3 here, so the cast keeps its value.
  return static_cast<int>(*version);
}

CommandError project_json_too_large(std::uint64_t size) {
  return CommandError::invalid_archive("project.json is too large: " + std::to_string(size) + " bytes");
}

CommandError project_json_too_many_values(std::uint64_t max_values) {
  return CommandError::invalid_archive("project.json has too many values: more than " + std::to_string(max_values));
}

}  // namespace brindlework
