#pragma once

#include <span>
#include <string>

#include "lib/command_error.hpp"
#include "lib/embedded_files.hpp"

namespace brindlework {

struct WindowConfig {
  std::string label = "main";
  std::string title;
  int width = 1280;
  int height = 800;
  int min_width = 720;
  int min_height = 600;
  bool resizable = true;
  std::string start_page = "index.html";
};

// Built once at start: names, the one window, and the embedded interface files.
struct ApplicationContext {
  std::string product_name;
  std::string version;
  std::string identifier;
  WindowConfig window;
  std::span<const EmbeddedFile> files;
};

// Fails when the file table cannot serve the start page.
Result<ApplicationContext> build_application_context(std::span<const EmbeddedFile> files);

}  // namespace brindlework
