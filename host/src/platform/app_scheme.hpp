#pragma once

#include <string>

#include <webkit2/webkit2.h>

#include "lib/app_state.hpp"
#include "lib/application_context.hpp"
#include "lib/worker_pool.hpp"
#include "platform/plugin_services.hpp"

namespace brindlework {

// Serves the app origin: the page's files from the embedded table, and command calls (POST to the
// bridge path, carrying this start's key) to the dispatcher or the plugin services.
class AppScheme {
 public:
  AppScheme(const ApplicationContext& context, AppState& state, WorkerPool& pool, PluginServices& plugins,
            std::string key);

  void register_on(WebKitWebContext* web_context);

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  void serve_file(WebKitURISchemeRequest* request, const std::string& path);
  // A picture of the open project by the last segment of its URL ("<id>-<nonce>").
  void serve_picture(WebKitURISchemeRequest* request, const std::string& name);
  // A stored preview by the last segment of its URL ("<digest>-<step>"); any other name is not found.
  void serve_preview(WebKitURISchemeRequest* request, const std::string& name);
  void receive_call(WebKitURISchemeRequest* request, const std::string& path);
  void dispatch(WebKitURISchemeRequest* request, std::string name, std::string content_type, Bytes body);

  const ApplicationContext& context_;
  AppState& state_;
  WorkerPool& pool_;
  PluginServices& plugins_;
  std::string key_;
};

// Finishes a scheme request with a reply on the main thread, from any thread.
Responder responder_for(WebKitURISchemeRequest* request);

}  // namespace brindlework
