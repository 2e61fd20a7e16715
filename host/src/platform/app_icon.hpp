#pragma once

#include <webkit2/webkit2.h>

namespace brindlework {

#include <gtk/gtk.h>

// Makes the application icon the default of every window and gives it to `window`. The icon is
// looked up by the application identifier in the icon theme, which also searches the icons beside
// the program: those of the build tree, and those of the installed prefix wherever it is.
void use_application_icon(GtkWindow* window);

// The same once the view's first page has loaded: loading the icon theme takes the main thread
// for a tenth of a second or more, which the page's own files would otherwise wait for.
void use_application_icon_after_first_load(GtkWindow* window, WebKitWebView* view);

}  // namespace brindlework
