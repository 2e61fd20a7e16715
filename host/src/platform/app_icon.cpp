#include "platform/app_icon.hpp"

#include <gtk/gtk.h>

#include <filesystem>

#include "lib/app_config.hpp"
#include "lib/app_handle.hpp"

namespace brindlework {

void use_application_icon() {
  GtkIconTheme* theme = gtk_icon_theme_get_default();
  if (const auto program_dir = AppHandle().executable_dir(); program_dir && theme) {
    // The build tree keeps them in icons/ beside the program; an install in <prefix>/share/icons.
    for (const auto& folder : {*program_dir / "icons", *program_dir / BRINDLEWORK_ICONS_FROM_PROGRAM}) {
      std::error_code error;
      if (std::filesystem::is_directory(folder, error)) {
        gtk_icon_theme_append_search_path(theme, folder.lexically_normal().c_str());
      }
    }
  }
  gtk_window_set_default_icon_name(kApplicationId);
}

}  // namespace brindlework
