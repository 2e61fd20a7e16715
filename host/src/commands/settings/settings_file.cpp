#include "commands/settings/settings_file.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "commands/packs/regular_file.hpp"
#include "commands/project_session/locked_temp_file.hpp"
#include "lib/folders.hpp"
#include "lib/strict_json.hpp"
#include "lib/utf8.hpp"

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

  struct stat info {};
  if (::stat(path->c_str(), &info) != 0) return AppSettings{};

  auto content = read_regular_file(*path, kMaxSettingsFileSize);
  if (!content) return content.error();
  if (const auto* refusal = std::get_if<RegularFileRefusal>(&*content)) {
    if (*refusal == RegularFileRefusal::TooLarge) return CommandError::io("settings file is too large: " + path->string());
    return S_ISDIR(info.st_mode) ? io_error(EISDIR, *path) : CommandError::io("not a regular file: " + path->string());
  }
  const std::string& text = std::get<std::string>(*content);
  if (!is_valid_utf8(text)) return CommandError::io("stream did not contain valid UTF-8: " + path->string());

  auto json = parse_strict_json(text);
  if (!json) return json.error();
  auto settings = app_settings_from_json(*json);
  if (!settings) return settings.error();
  if (auto valid = validate_app_settings(*settings); !valid) return valid.error();
  return settings;
}

Status write_app_settings(const AppHandle& app, const AppSettings& settings) {
  auto path = settings_path(app);
  if (!path) return path.error();
  if (auto valid = validate_app_settings(settings); !valid) return valid.error();

  if (path->has_parent_path()) {
    std::error_code error;
    fs::create_directories(path->parent_path(), error);
    if (error) return CommandError::io(error.message() + ": " + path->parent_path().string());
  }
  std::string text;
  try {
    text = app_settings_to_json(settings).dump(2) + "\n";
  } catch (const nlohmann::json::exception& error) {
    return CommandError::json(error.what());
  }
  // Replaced through a temporary file, so an interrupted write never leaves a truncated file that
  // would send every later start back to the defaults.
  return write_replacing(*path, text);
}

}  // namespace brindlework
