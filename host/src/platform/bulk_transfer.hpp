#pragma once

#include <memory>
#include <optional>
#include <string>

#include <webkit2/webkit2.h>

#include "lib/app_state.hpp"
#include "lib/shared_buffer_pool.hpp"
#include "lib/worker_pool.hpp"

namespace brindlework {

// The host half of the bulk transfer: command calls that carry a raw body or answer raw bytes arrive
// from our web-process extension as user messages; bodies come as memfd descriptors and raw replies go
// back in shared buffers of a small pool that the extension hands back once the page has copied them.
// Everything else about a call (the key, the dispatcher, reply encodings, error texts) is the scheme's.
class BulkTransfer {
 public:
  BulkTransfer(AppState& state, WorkerPool& pool, std::string key);

  // Listens to the view's messages from the extension.
  void attach(WebKitWebView* view);

  // The folder holding the extension: beside the program, in the build tree and where it is installed.
  // Absent when it is not there; the page then sends every call through the scheme.
  static std::optional<std::string> extension_directory();

 private:
  static gboolean on_message(WebKitWebView* view, WebKitUserMessage* message, gpointer self);
  void receive_call(WebKitUserMessage* message);

  AppState& state_;
  WorkerPool& pool_;
  std::string key_;
  // Shared: a lent buffer may outlive a call (decoded ahead, see EntryPrefetch).
  std::shared_ptr<SharedBufferPool> buffers_;
};

}  // namespace brindlework
