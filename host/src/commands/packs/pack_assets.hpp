#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/app_handle.hpp"
#include "lib/command_error.hpp"

namespace brindlework {

// The SVG text of one asset: absent orientation or "vertical" reads `file`, "horizontal" reads
// `fileHorizontal`. The file's real location must lie inside its pack's folder, and its text is
// answered as the SVG checker gives it back (within the artwork bounds, no document type).
Result<std::string> read_pack_asset(const AppHandle& app, std::string_view pack_id, std::string_view asset_id,
                                    const std::optional<std::string>& orientation);

}  // namespace brindlework
