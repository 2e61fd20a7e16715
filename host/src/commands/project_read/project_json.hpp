#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "lib/command_error.hpp"

namespace brindlework {

// The host's shape check of a project document, shared by opening and saving; the page checks the
// full schema. Answers the version (2 or 3). Failures: unsupported format "format must be
// tavrinok-studio" or "version must be 2 or 3"; invalid input "project.json is missing required fields".
Result<int> validate_project_json(const nlohmann::json& project);

// The refusal of a "project.json" of `size` bytes, above the bound of opening and saving alike.
CommandError project_json_too_large(std::uint64_t size);

// The refusal of a "project.json" holding more than `max_values` values, by opening and saving alike.
CommandError project_json_too_many_values(std::uint64_t max_values);

}  // namespace brindlework
