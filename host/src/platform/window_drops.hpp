#pragma once

#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace brindlework {

// Files dragged from the desktop onto the web view become "drag-drop" events for the page (paths and
// the position in physical pixels) instead of WebKit's own handling, which would open the file in
// the view and lose the page. Drags that start inside the page are left to WebKit.
void install_window_drops(WebKitWebView* view);

// Delivers one host event to the page's listeners.
void emit_page_event(WebKitWebView* view, const char* event, const std::string& payload_json);

}  // namespace brindlework
