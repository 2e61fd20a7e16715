#pragma once

#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "lib/application_context.hpp"
#include "platform/automation_mode.hpp"

namespace brindlework {

struct MainWindow {
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
};

// The window `main` with its web view on the app origin; the view never leaves that origin.
MainWindow create_main_window(const ApplicationContext& context, WebKitWebContext* web_context,
                              WebKitUserContentManager* content, AutomationMode automation);

}  // namespace brindlework
