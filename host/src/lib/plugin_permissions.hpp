#pragma once

#include <string>
#include <string_view>

namespace brindlework {

// The framework services the page may reach through "plugin:" names: the core queries and the
// dialogs. Everything else is refused before any service sees it.
bool plugin_command_allowed(std::string_view name);

std::string plugin_not_allowed_text(std::string_view name);

}  // namespace brindlework
