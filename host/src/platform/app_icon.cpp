/*
 * Adds the icon folders that exist beside the program to the default icon theme, then sets the
 * icon by application id. The deferred variant does this once, when the view's first load
 * finishes.
 */
#include "platform/app_icon.hpp"

#include <gtk/gtk.h>

#include <filesystem>

#include "lib/app_config.hpp"
#include "lib/app_handle.hpp"

namespace brindlework {

void use_application_icon(GtkWindow* window) {
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  if (const auto program_dir = AppHandle().executable_dir(); program_dir && theme) {
    // The build tree keeps them in icons/ beside the program; an install in <prefix>/share/icons.
    for (const auto& folder : {*program_dir / "icons", *program_dir / BRINDLEWORK_ICONS_FROM_PROGRAM}) {
      std::error_code error;
      // Missing folders are skipped; the error_code overload keeps is_directory from throwing.
      if (std::filesystem::is_directory(folder, error)) {
        gtk_icon_theme_append_search_path(theme, folder.lexically_normal().c_str());
      }
    }
  }
  gtk_window_set_default_icon_name(kApplicationId);
  gtk_window_set_icon_name(window, kApplicationId);
}

void use_application_icon_after_first_load(GtkWindow* window, WebKitWebView* view) {
  struct Pending {
    GtkWindow* window;
    gulong handler = 0;
  };
  auto* pending = new Pending{window};
  pending->handler =
      g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
                         if (event != WEBKIT_LOAD_FINISHED) return;
                         auto* pending = static_cast<Pending*>(data);
                         // Disconnecting first means later loads never call back into the freed
                         // Pending.
                         g_signal_handler_disconnect(view, pending->handler);
                         use_application_icon(pending->window);
                         delete pending;
                       }),
                       pending);
}

}  // namespace brindlework
