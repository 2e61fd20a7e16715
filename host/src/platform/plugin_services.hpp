#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "lib/invocation.hpp"

namespace brindlework {

// The framework services behind "plugin:" names (dialogs, events). Called on the main thread,
// after the permission check; answers through `respond`, possibly later (dialogs wait for the user).
class PluginServices {
 public:
  virtual ~PluginServices() = default;
  virtual void handle(const std::string& name, const nlohmann::json& args, Responder respond) = 0;
};

}  // namespace brindlework
