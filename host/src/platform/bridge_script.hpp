#pragma once

#include <string>

#include "platform/automation_mode.hpp"

namespace brindlework {

// The script the host injects into the page before any of its own scripts: `window.__brindlework`
// with `invoke` (one command per POST on the app scheme, carrying this start's key), `listen`, and
// `automation`, true only when WebDriver drives the program (the page then publishes a test handle).
std::string bridge_script(const std::string& key, AutomationMode automation);

// The path prefix of command calls on the app origin; matched before the page-file fallback.
inline constexpr const char* kBridgePathPrefix = "/__bridge/";
inline constexpr const char* kBridgeKeyHeader = "X-Brindlework-Key";
inline constexpr const char* kBridgeLengthHeader = "X-Brindlework-Length";

}  // namespace brindlework
