#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/app_handle.hpp"
#include "lib/command_error.hpp"

namespace brindlework {

inline constexpr std::size_t kMaxRecentProjects = 12;
inline constexpr const char* kRecentProjectsFileName = "recent-projects.json";

struct RecentProject {
  std::string path;
  std::string name;
  std::uint64_t last_opened_at = 0;  // milliseconds since the Unix epoch

  bool operator==(const RecentProject&) const = default;
};

// A file whose metadata cannot be read is an empty list; an unreadable file is an Io error. A file
// whose content we cannot use (malformed, too large, not a regular file) is kept aside as
// "<name>.damaged-<UTC time>" and the list starts empty. Other keys of an entry are ignored.
Result<std::vector<RecentProject>> read_recent_projects(const std::filesystem::path& file);
// The list as a file holds it: a JSON array of entries, other keys of an entry ignored; a Json error
// otherwise.
Result<std::vector<RecentProject>> parse_recent_projects(std::string_view text);
// Creates the folder, then replaces the file whole through a temporary file beside it, so an
// interrupted write never leaves a truncated list behind.
Status write_recent_projects(const std::filesystem::path& file, const std::vector<RecentProject>& list);

// The list as stored and answered: keys in the order path, name, lastOpenedAt.
nlohmann::ordered_json recent_projects_to_json(const std::vector<RecentProject>& list);

// Equal length and equal bytes once ASCII letters are folded to lower case.
bool same_recent_path(std::string_view a, std::string_view b);

// The four commands' bodies. `now` stands in for the clock in tests.
Status record_recent_project(const AppHandle& app, std::string_view path);
Status record_recent_project(const AppHandle& app, std::string_view path, std::chrono::system_clock::time_point now);
Result<std::vector<RecentProject>> list_recent_projects(const AppHandle& app);
Status forget_recent_project(const AppHandle& app, std::string_view path);
Status clear_recent_projects(const AppHandle& app);

}  // namespace brindlework
