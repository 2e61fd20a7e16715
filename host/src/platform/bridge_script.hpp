#pragma once

#include <string>

namespace brindlework {

// The script the host injects into the page before any of its own scripts: `window.__brindlework`
// with `invoke` (one command per POST on the app scheme, carrying this start's key) and `listen`.
std::string bridge_script(const std::string& key);

// The path prefix of command calls on the app origin; matched before the page-file fallback.
inline constexpr const char* kBridgePathPrefix = "/__bridge/";
inline constexpr const char* kBridgeKeyHeader = "X-Brindlework-Key";
inline constexpr const char* kBridgeLengthHeader = "X-Brindlework-Length";

}  // namespace brindlework
