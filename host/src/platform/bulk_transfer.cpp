/*
 * Handles command calls that the web-process extension sends as user messages, and returns its
 * replies on the same messages. Each call is checked (parameter type, key, no "plugin:" name, body
 * size) before anything else happens. A raw body is read from the attached descriptor, turned into
 * an invocation and passed to the shared dispatcher. The dispatcher's responder may run on a
 * worker thread, but the reply itself is always sent from the main thread. A raw reply travels as
 * a lease from `buffers_`: its descriptor and id go to the extension, which later sends a release
 * message with that id, and `on_message` then returns the buffer to the pool.
 */
#include "platform/bulk_transfer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include <gio/gunixfdlist.h>

#include "lib/command_dispatcher.hpp"
#include "lib/plugin_permissions.hpp"
#include "platform/bridge_call.hpp"

namespace brindlework {

namespace {

// Mirrored in webext/bulk_extension.cpp.
constexpr const char* kCallMessage = "brindlework-bulk-call";
// Its parameters are "(u)", the id of a lease the extension has finished with.
constexpr const char* kReleaseMessage = "brindlework-bulk-release";
constexpr const char* kExtensionFolder = "web-extensions";
constexpr const char* kExtensionFile = "libbrindlework-bulk.so";

// The largest body taken: one entry at the archive limit plus room for a frame header.
constexpr std::uint64_t kLargestBody = (std::uint64_t(256) << 20) + (std::uint64_t(16) << 20);

// A reference to a message released on the main thread, wherever its last holder goes.
std::shared_ptr<WebKitUserMessage> hold(WebKitUserMessage* message) {
  // The message has to stay alive until its reply is sent. The last copy of the responder may be
  // dropped on a worker thread, so the deleter only queues the unref instead of running it there.
  return {WEBKIT_USER_MESSAGE(g_object_ref(message)),
          [](WebKitUserMessage* held) { run_on_main_thread([held] { g_object_unref(held); }); }};
}

// A shared buffer lent to a command for its raw reply; given back to the pool unless it was sent.
class LentSharedBuffer : public LentReplyBuffer {
 public:
  LentSharedBuffer(std::shared_ptr<SharedBufferPool> pool, SharedBufferPool::Lease lease)
      : pool_(std::move(pool)), lease_(lease) {}
  ~LentSharedBuffer() override { pool_->cancel(lease_.id); }
  std::span<char> data() override { return lease_.data; }
  const SharedBufferPool::Lease& lease() const { return lease_; }

 private:
  std::shared_ptr<SharedBufferPool> pool_;
  SharedBufferPool::Lease lease_;
};

// The reply layout: resolved?, raw?, JSON text (empty when raw), raw length, descriptor index, lease.
void send_reply(WebKitUserMessage* message, bool resolved, bool raw, const std::string& json, guint64 length, int fd,
                guint32 lease) {
  GUnixFDList* fds = nullptr;
  // With no descriptor, the list stays null and the handle stays -1. This is how JSON replies and
  // rejections are sent.
  gint32 handle = -1;
  if (fd >= 0) {
    fds = g_unix_fd_list_new();
    handle = g_unix_fd_list_append(fds, fd, nullptr);  // duplicates it
  }
  GVariant* parameters = g_variant_new("(bbsthu)", resolved, raw, json.c_str(), length, handle, lease);
  webkit_user_message_send_reply(message, webkit_user_message_new_with_fd_list(kCallMessage, parameters, fds));
  // Drops this function's own reference to the list once the reply has been sent.
  if (fds) g_object_unref(fds);
}

void send_rejection(WebKitUserMessage* message, const std::string& text) {
  // The text goes out as a JSON string, the form in which the page decodes rejection values.
  send_reply(message, false, false, encode_json(nlohmann::json(text)), 0, -1, 0);
}

bool read_body(int fd, std::uint64_t length, Bytes& body, std::string& failure) {
  struct stat info {};
  // The descriptor must be at least `length` bytes long before anything is read. For example, an
  // 8-byte memfd that claims 10 bytes is refused without reading.
  if (fstat(fd, &info) != 0 || info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) < length) {
    failure = "the request body could not be read: the shared buffer is too small";
    return false;
  }
  body.resize(length);
  std::size_t done = 0;
  while (done < length) {
    ssize_t got = pread(fd, body.data() + done, length - done, static_cast<off_t>(done));
    // An interrupted read is retried. A read of zero bytes before `length` is reached means the
    // body ended early.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      failure =
          std::string("the request body could not be read: ") + (got < 0 ? std::strerror(errno) : "it ended early");
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

BulkTransfer::BulkTransfer(AppState& state, WorkerPool& pool, std::string key)
    : state_(state), pool_(pool), key_(std::move(key)), buffers_(std::make_shared<SharedBufferPool>()) {}

std::optional<std::string> BulkTransfer::extension_directory() {
  std::error_code error;
  // Resolves the running program's real path, so the folder is looked up beside the executable
  // itself and not beside any link to it.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  const std::filesystem::path folder = program.parent_path() / kExtensionFolder;
  if (!std::filesystem::is_regular_file(folder / kExtensionFile, error)) return std::nullopt;
  return folder.string();
}

void BulkTransfer::attach(WebKitWebView* view) {
  // `this` is the signal's user data, so this object must outlive the view's connection to it.
  g_signal_connect(view, "user-message-received", G_CALLBACK(&BulkTransfer::on_message), this);
}

gboolean BulkTransfer::on_message(WebKitWebView*, WebKitUserMessage* message, gpointer self) {
  auto* bulk = static_cast<BulkTransfer*>(self);
  const char* name = webkit_user_message_get_name(message);
  // Malformed release parameters are ignored, but the message is still claimed. Only unknown names
  // return FALSE, which leaves them to other handlers.
  if (std::strcmp(name, kReleaseMessage) == 0) {
    GVariant* parameters = webkit_user_message_get_parameters(message);
    if (parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(u)"))) {
      guint32 lease = 0;
      g_variant_get(parameters, "(u)", &lease);
      bulk->buffers_->release(lease);
    }
    return TRUE;
  }
  if (std::strcmp(name, kCallMessage) == 0) {
    bulk->receive_call(message);
    return TRUE;
  }
  return FALSE;
}

void BulkTransfer::receive_call(WebKitUserMessage* message) {
  GVariant* parameters = webkit_user_message_get_parameters(message);
  // The expected layout is key, name, argument text, body length and descriptor handle.
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sssth)"))) {
    send_rejection(message, "the host answered with status 400");
    return;
  }
  const char* key = nullptr;
  const char* name_text = nullptr;
  const char* args_text = nullptr;
  guint64 length = 0;
  gint32 handle = -1;
  g_variant_get(parameters, "(&s&s&sth)", &key, &name_text, &args_text, &length, &handle);
  // The same answer as the scheme gives a call without this start's key.
  if (!call_key_accepted(key_, key)) {
    send_rejection(message, "the host answered with status 403");
    return;
  }
  std::string name = name_text;
  // "plugin:" commands never take this path; only application commands are dispatched here.
  if (name.rfind("plugin:", 0) == 0) {
    send_rejection(message, plugin_not_allowed_text(name));
    return;
  }

  Bytes body;
  if (handle >= 0) {
    // The size is checked before any allocation. A length above kLargestBody is refused before
    // `body` is resized.
    if (length > kLargestBody) {
      send_rejection(message, "the request body is too large");
      return;
    }
    int fd = g_unix_fd_list_get(webkit_user_message_get_fd_list(message), handle, nullptr);
    if (fd < 0) {
      send_rejection(message, "the request body could not be read: its descriptor is missing");
      return;
    }
    std::string failure;
    const bool read = read_body(fd, length, body, failure);
    // g_unix_fd_list_get hands back a duplicate, so it is closed whether or not the read
    // succeeded.
    close(fd);
    if (!read) {
      send_rejection(message, failure);
      return;
    }
  } else {
    // Without a descriptor the call is not raw, and the argument text is passed on for
    // command_invocation to parse as JSON.
    body = args_text;
  }
  Invocation invocation;
  if (auto refused = command_invocation(name, handle >= 0, std::move(body), invocation)) {
    send_rejection(message, *refused);
    return;
  }

  // Lets a command write its raw reply straight into a shared buffer. The lambda holds its own
  // pointer to the pool, so the pool stays alive as long as any lent buffer does.
  invocation.lend_reply_buffer = [buffers = buffers_](std::size_t size) -> std::shared_ptr<LentReplyBuffer> {
    auto lease = buffers->acquire(size);
    if (!lease) return nullptr;  // the command then replies in memory of its own
    return std::make_shared<LentSharedBuffer>(buffers, *lease);
  };

  // A raw reply not made in a lent buffer is copied into one where it was made (a worker, for the
  // background commands), so the main thread only hands the descriptor over.
  Responder respond = [this, message = hold(message)](Reply reply) {
    const bool resolved = reply.outcome == Reply::Outcome::Resolved;
    // Rejections and JSON replies carry their text in `body` and use no buffer.
    if (!resolved || reply.encoding != Reply::Encoding::Raw) {
      run_on_main_thread([message, resolved, body = std::move(reply.body)] {
        send_reply(message.get(), resolved, false, body, 0, -1, 0);
      });
      return;
    }
    // A reply the command already wrote into a buffer from this pool is handed over as it is.
    // `lent_size` is the number of bytes it wrote.
    auto lent = std::dynamic_pointer_cast<LentSharedBuffer>(reply.lent);
    std::size_t size = reply.lent_size;
    if (!lent) {
      // The lease is sized to the body. If none is available, the page gets a rejection carrying
      // the pool's error text.
      auto lease = buffers_->acquire(reply.body.size());
      if (!lease) {
        run_on_main_thread([message, text = lease.error().text()] {
          send_rejection(message.get(), "the host could not hand over the reply: " + text);
        });
        return;
      }
      lent = std::make_shared<LentSharedBuffer>(buffers_, *lease);
      if (reply.lent) {
        std::memcpy(lease->data.data(), reply.lent->data().data(), size);
      } else {
        std::memcpy(lease->data.data(), reply.body.data(), reply.body.size());
        size = reply.body.size();
      }
    }
    run_on_main_thread([this, message, lent, size] {
      const SharedBufferPool::Lease& lease = lent->lease();
      send_reply(message.get(), true, true, "", size, lease.fd, lease.id);
      // Marked sent only after the reply has been sent. From then on, destroying `lent` no longer
      // returns the buffer; the extension's release message does that instead.
      buffers_->mark_sent(lease.id);
    });
  };
  // False means no such command exists, and the page gets the same text the scheme path gives.
  if (!command_dispatcher(std::move(invocation), state_, pool_, respond)) {
    send_rejection(message, command_not_found_text(name));
  }
}

}  // namespace brindlework
