/*
 * Records the URI of each request the watched view starts and answers
 * "plugin:automation|resource_loads" with the list so far. It hands every other name unchanged to
 * the services it wraps.
 */
#include "platform/resource_load_record.hpp"

namespace brindlework {

void ResourceLoadRecord::watch(WebKitWebView* view) {
  g_signal_connect(view, "resource-load-started",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebResource*, WebKitURIRequest* request, gpointer self) {
                     const char* uri = webkit_uri_request_get_uri(request);
                     // A missing URI is stored as "", so the list keeps one entry per request. No
                     // handler id is kept, so the record must outlive the view.
                     static_cast<ResourceLoadRecord*>(self)->uris_.emplace_back(uri ? uri : "");
                   }),
                   this);
}

void ResourceLoadRecord::handle(const std::string& name, const nlohmann::json& args, Responder respond) {
  if (name == "plugin:automation|resource_loads") {
    // Answering does not clear the list, so each call returns everything recorded since watch.
    respond(Reply::json(encode_json(uris_)));
    return;
  }
  others_.handle(name, args, std::move(respond));
}

}  // namespace brindlework
