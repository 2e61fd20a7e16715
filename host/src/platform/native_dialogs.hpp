#pragma once

#include <gtk/gtk.h>

#include "platform/plugin_services.hpp"

namespace brindlework {

// Open, save and message dialogs (GTK), and event subscriptions, behind the "plugin:" names.
// Dialogs are modal to the main window and answered asynchronously: the main loop keeps running.
class NativeDialogs : public PluginServices {
 public:
  void set_parent(GtkWindow* parent) { parent_ = parent; }
  void handle(const std::string& name, const nlohmann::json& args, Responder respond) override;

 private:
  void open_file(const nlohmann::json& options, Responder respond);
  void save_file(const nlohmann::json& options, Responder respond);
  void message(const nlohmann::json& args, Responder respond);

  GtkWindow* parent_ = nullptr;
};

}  // namespace brindlework
