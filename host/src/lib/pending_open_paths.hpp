#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/command_error.hpp"
#include "lib/poisonable_mutex.hpp"
#include "lib/utf8.hpp"

namespace brindlework {

// Project paths from the command line, handed to the page once.
struct PendingOpenPaths {
  PoisonableMutex<std::vector<std::string>> paths;

  explicit PendingOpenPaths(std::vector<std::string> initial = {}) : paths(std::move(initial)) {}
};

// The file name's extension under the Windows rules the format was born with: "\" and "/" both
// separate, a trailing separator is ignored and a drive prefix ("C:") belongs to no component.
bool has_project_extension(std::string_view argument);

// Keeps, in order and verbatim, every argument after the program path that names a ".tvk" file.
// Arguments that are not valid UTF-8 cannot be read as text and are skipped.
std::vector<std::string> collect_pending_open_paths(const std::vector<std::string>& arguments);

Result<std::vector<std::string>> take_pending_open_paths(PendingOpenPaths& state);

// The raw command line of this process, program path first (each argument exactly as the kernel holds it).
std::vector<std::string> read_process_arguments();

}  // namespace brindlework
