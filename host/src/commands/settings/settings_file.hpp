#pragma once

#include "commands/settings/app_settings.hpp"
#include "lib/app_handle.hpp"
#include "lib/command_error.hpp"

namespace brindlework {

inline constexpr const char* kAppSettingsFileName = "app-settings.json";

// The stored settings, or the defaults when there is no file (nothing is created). A file that
// cannot be read is an Io error, one that does not parse a Json error, a value outside its list
// an InvalidInput error. A file refused for its content is first kept aside (see read_user_store),
// so the next read answers the defaults.
Result<AppSettings> read_app_settings(const AppHandle& app);

// Validates the record, then replaces the whole file with it (the folder is created when missing).
// Nothing is written when validation fails.
Status write_app_settings(const AppHandle& app, const AppSettings& settings);

}  // namespace brindlework
