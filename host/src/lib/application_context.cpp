/*
 * Fills the application context from the product constants and the embedded file table, refusing a
 * table that cannot serve the start page.
 */
#include "lib/application_context.hpp"

#include "lib/app_config.hpp"

namespace brindlework {

Result<ApplicationContext> build_application_context(std::span<const EmbeddedFile> files) {
  ApplicationContext context;
  context.product_name = kProductName;
  context.version = kProductVersion;
  context.identifier = kApplicationId;
  context.window.title = kProductName;
  context.files = files;
  const EmbeddedFile* start = resolve_embedded_path(files, "/index.html");
  // The path is compared as well, so only a file stored under "/index.html" itself counts.
  if (!start || start->path != "/index.html") {
    return CommandError::invalid_input("the embedded interface has no index.html");
  }
  return context;
}

}  // namespace brindlework
