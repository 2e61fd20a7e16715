/*
 * Resolves the application's per-user folders from XDG environment variables, falling back to
 * $HOME, and finds the bundled packs folder beside the executable. Each function reads the
 * environment or the executable link again on every call. Failures come back as invalid_input
 * results.
 */
#include "lib/folders.hpp"

#include <unistd.h>
#include <cstdlib>
#include <system_error>

#include "lib/app_config.hpp"

namespace brindlework {

namespace fs = std::filesystem;

std::optional<std::string> AppHandle::environment(std::string_view name) const {
  // Read at every call on purpose: GLib's user-dir helpers cache the first answer for the process.
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

Result<fs::path> AppHandle::executable_dir() const {
  std::error_code error;
  // /proc/self/exe links to the running binary, and the binary's parent is the executable's
  // folder.
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return CommandError::invalid_input("could not find the executable's folder: " + error.message());
  return exe.parent_path();
}

namespace {

// The XDG rule: an unset, empty or relative value falls back to the default under $HOME.
Result<fs::path> base_directory(const AppHandle& app, std::string_view variable, const char* home_default) {
  // For example, XDG_CONFIG_HOME="cfg" is relative, so with HOME=/home/u the result is
  // /home/u/.config.
  if (auto value = app.environment(variable); value && !value->empty() && fs::path(*value).is_absolute()) {
    return fs::path(*value);
  }
  auto home = app.environment("HOME");
  // HOME must itself be non-empty and absolute; otherwise no folder can be derived. The error also
  // names the XDG variable that was asked for.
  if (!home || home->empty() || !fs::path(*home).is_absolute()) {
    return CommandError::invalid_input("could not find the home folder: " + std::string(variable) +
                                       " and HOME are not set");
  }
  return fs::path(*home) / home_default;
}

}  // namespace

Result<fs::path> app_data_dir(const AppHandle& app) {
  auto base = base_directory(app, "XDG_CONFIG_HOME", ".config");
  if (!base) return base.error();
  return *base / kApplicationId;
}

Result<fs::path> local_data_dir(const AppHandle& app) {
  auto base = base_directory(app, "XDG_DATA_HOME", ".local/share");
  if (!base) return base.error();
  return *base / kApplicationId;
}

Result<fs::path> local_cache_dir(const AppHandle& app) {
  auto base = base_directory(app, "XDG_CACHE_HOME", ".cache");
  if (!base) return base.error();
  return *base / kApplicationId;
}

Result<fs::path> installed_packs_dir(const AppHandle& app) {
  auto base = local_data_dir(app);
  if (!base) return base.error();
  return *base / "packs";
}

Result<fs::path> bundled_packs_dir(const AppHandle& app) {
  auto exe_dir = app.executable_dir();
  if (!exe_dir) return exe_dir.error();
  // The order matters: resources/packs wins when both folders exist. An is_directory error counts
  // as "not a folder".
  const fs::path candidates[] = {*exe_dir / "resources" / "packs", *exe_dir / "packs"};
  for (const auto& candidate : candidates) {
    std::error_code error;
    if (fs::is_directory(candidate, error)) return candidate;
  }
  // When neither candidate is a folder, the first is still returned, so a caller cannot assume the
  // returned path exists.
  return candidates[0];
}

}  // namespace brindlework
