#pragma once

#include <memory>

#include "commands/open_project/project_pictures.hpp"
#include "commands/previews/picture_previews.hpp"
#include "commands/project_session/write_sessions.hpp"
#include "lib/app_handle.hpp"
#include "lib/pending_open_paths.hpp"

namespace brindlework {

// The managed state that commands receive by injection: `app`, `state`, `sessions` and `pictures`.
struct AppState {
  std::unique_ptr<AppHandle> app;
  PendingOpenPaths pending;
  ProjectWriteSessions sessions;
  ProjectPictures pictures;
  PreviewRequests preview_requests;

  explicit AppState(std::vector<std::string> pending_paths, std::unique_ptr<AppHandle> handle = nullptr)
      : app(handle ? std::move(handle) : std::make_unique<AppHandle>()), pending(std::move(pending_paths)) {}
};

}  // namespace brindlework
