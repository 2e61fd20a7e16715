/*
 * Decides whether a "/"-separated path names something inside the folder it is resolved against.
 * Both checks refuse backslashes and NUL bytes before splitting on "/". check_entry_path drops
 * empty and "." components, then holds what remains to is_safe_relative_path.
 */
#include "lib/relative_path.hpp"

#include <string>
#include <vector>
#include "lib/utf8.hpp"

namespace brindlework {

namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "C:" and "C:name" name a drive (or a drive-relative path) on Windows.
bool has_drive_prefix(std::string_view component) {
  return component.size() >= 2 && is_ascii_letter(component[0]) && component[1] == ':';
}

// Every "/" ends a component, so "a//b" gives "a", "", "b" and "" gives one empty component; the
// result is never empty, which the callers' front() relies on.
std::vector<std::string_view> split_components(std::string_view path) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) {
      components.push_back(path.substr(start));
      return components;
    }
    components.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
}

bool has_forbidden_bytes(std::string_view path) {
  return path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos;
}

}  // namespace

bool is_safe_relative_path(std::string_view path) {
  if (path.empty() || path.front() == '/' || has_forbidden_bytes(path)) return false;
  const auto components = split_components(path);
  // Only the first component is tested for a drive prefix, so "a/C:b" passes.
  if (has_drive_prefix(components.front())) return false;
  for (std::string_view component : components) {
    if (component.empty() || component == "." || component == "..") return false;
  }
  return true;
}

Status check_entry_path(std::string_view name) {
  auto unsafe = [&] { return CommandError::invalid_archive("unsafe entry path: " + clip_for_message(name)); };
  if (name.empty() || name.front() == '/' || has_forbidden_bytes(name)) return unsafe();
  const auto components = split_components(name);
  // A leading "." is refused though later ones are dropped: "./a" fails, "a/./b" passes.
  if (components.front() == ".") return unsafe();
  // Keep the plain components only; what remains must itself be a safe relative path.
  std::string plain;
  for (std::string_view component : components) {
    if (component.empty() || component == ".") continue;
    if (!plain.empty()) plain += '/';
    plain += component;
  }
  // "pages//a.png" rebuilds as "pages/a.png" and passes; "pages/../x" keeps its ".." and fails.
  if (!is_safe_relative_path(plain)) return unsafe();
  return success();
}

}  // namespace brindlework
