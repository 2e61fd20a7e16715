/*
 * Collects the project files named on the command line and hands them to the page once.
 * read_process_arguments splits /proc/self/cmdline at NUL bytes, and collect_pending_open_paths
 * keeps valid-UTF-8 arguments whose file name ends in ".tvk", in any letter case.
 * take_pending_open_paths empties the shared list under its lock.
 */
#include "lib/pending_open_paths.hpp"

#include <fstream>
#include <iterator>

namespace brindlework {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

std::string_view file_name_of(std::string_view path) {
  // A drive prefix such as "C:" is not part of any component.
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    path.remove_prefix(2);
  }
  while (!path.empty() && is_separator(path.back())) path.remove_suffix(1);
  size_t start = path.size();
  while (start > 0 && !is_separator(path[start - 1])) --start;
  return path.substr(start);
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool has_project_extension(std::string_view argument) {
  std::string_view name = file_name_of(argument);
  size_t dot = name.rfind('.');
  // A dot at position 0 means a hidden name such as ".tvk", which does not count as an extension.
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string_view extension = name.substr(dot + 1);
  return extension.size() == 3 && ascii_lower(extension[0]) == 't' && ascii_lower(extension[1]) == 'v' &&
         ascii_lower(extension[2]) == 'k';
}

std::vector<std::string> collect_pending_open_paths(const std::vector<std::string>& arguments) {
  std::vector<std::string> paths;
  // Index 0 is the program itself and is skipped.
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!is_valid_utf8(argument)) continue;
    if (has_project_extension(argument)) paths.push_back(argument);
  }
  return paths;
}

Result<std::vector<std::string>> take_pending_open_paths(PendingOpenPaths& state) {
  auto guard = state.paths.lock();
  if (!guard) return CommandError::invalid_input("pending file state is unavailable");
  std::vector<std::string> taken = std::move(*guard);
  // The moved-from vector is left in an unspecified state, so clear() is what makes a second call
  // get an empty list.
  guard->clear();
  return taken;
}

std::vector<std::string> read_process_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  size_t start = 0;
  while (start < raw.size()) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    arguments.emplace_back(raw, start, end - start);
    // A trailing NUL ends the last argument without adding an empty one. An empty argument between
    // two NULs is kept as an empty string. An unreadable file gives an empty list.
    start = end + 1;
  }
  return arguments;
}

}  // namespace brindlework
