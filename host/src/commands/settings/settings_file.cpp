#include "commands/settings/settings_file.hpp"

#include <filesystem>
#include <string>

#include "commands/user_files/user_file.hpp"
#include "lib/folders.hpp"

namespace brindlework {

namespace fs = std::filesystem;

namespace {

// The file holds seven short values; anything near this size was not written by us, and reading it
// whole on the main thread would hold up the window.
constexpr std::size_t kMaxSettingsFileSize = 1 << 20;

Result<fs::path> settings_path(const AppHandle& app) {
  auto folder = app_data_dir(app);
  if (!folder) return folder.error();
  return *folder / kAppSettingsFileName;
}

}  // namespace

Result<AppSettings> read_app_settings(const AppHandle& app) {
  auto path = settings_path(app);
  if (!path) return path.error();
  // A file we cannot use is kept aside, so the page's next change does not overwrite it.
  auto stored =
      read_json_user_store<AppSettings>(*path, kMaxSettingsFileSize, app_settings_from_json, validate_app_settings);
  if (!stored) return stored.error();
  return stored->value_or(AppSettings{});
}

Status write_app_settings(const AppHandle& app, const AppSettings& settings) {
  auto path = settings_path(app);
  if (!path) return path.error();
  if (auto valid = validate_app_settings(settings); !valid) return valid.error();
  std::string text;
  try {
    text = app_settings_to_json(settings).dump(2) + "\n";
  } catch (const nlohmann::json::exception& error) {
    return CommandError::json(error.what());
  }
  // Replaced through a temporary file, so an interrupted write never leaves a truncated file that
  // would send every later start back to the defaults.
  return write_user_file(*path, text);
}

}  // namespace brindlework
