#include "lib/plugin_permissions.hpp"

#include <array>

namespace brindlework {

namespace {

// "plugin:<service>|<command>". The core services' default permissions cover their queries; of the
// dialog service the message boxes and the open and save dialogs.
constexpr std::array<std::string_view, 37> kAllowed = {
    "app|version",
    "app|name",
    "app|identifier",
    "event|listen",
    "event|unlisten",
    "event|emit",
    "event|emit_to",
    "image|new",
    "image|from_bytes",
    "image|from_path",
    "image|rgba",
    "image|size",
    "menu|new",
    "menu|items",
    "menu|get",
    "path|resolve_directory",
    "path|resolve",
    "path|normalize",
    "path|join",
    "path|dirname",
    "path|extname",
    "path|basename",
    "path|is_absolute",
    "resources|close",
    "tray|new",
    "tray|get_by_id",
    "webview|get_all_webviews",
    "webview|webview_position",
    "webview|webview_size",
    "window|get_all_windows",
    "window|scale_factor",
    "window|inner_size",
    "window|outer_size",
    "dialog|open",
    "dialog|save",
    "dialog|message",
    // Answered only in automation mode (the record of requests the view made); else not found.
    "automation|resource_loads",
};
constexpr std::array<std::string_view, 2> kAllowedDialogAsks = {"dialog|ask", "dialog|confirm"};

}  // namespace

bool plugin_command_allowed(std::string_view name) {
  constexpr std::string_view prefix = "plugin:";
  if (name.substr(0, prefix.size()) != prefix) return false;
  std::string_view rest = name.substr(prefix.size());
  for (auto allowed : kAllowed)
    if (rest == allowed) return true;
  for (auto allowed : kAllowedDialogAsks)
    if (rest == allowed) return true;
  return false;
}

std::string plugin_not_allowed_text(std::string_view name) {
  return "Command " + std::string(name) + " not allowed by ACL";
}

}  // namespace brindlework
