#pragma once

#include <string>
#include <vector>

#include <webkit2/webkit2.h>

#include "platform/plugin_services.hpp"

namespace brindlework {

// In automation mode only: every request the main view starts, in order, so that a test can see
// what the page loaded and from where ("plugin:automation|resource_loads" answers the list of URIs).
// Other "plugin:" names go on to the services it stands in front of.
class ResourceLoadRecord : public PluginServices {
 public:
  explicit ResourceLoadRecord(PluginServices& others) : others_(others) {}

  void watch(WebKitWebView* view);
  void handle(const std::string& name, const nlohmann::json& args, Responder respond) override;

 private:
  PluginServices& others_;
  std::vector<std::string> uris_;
};

}  // namespace brindlework
