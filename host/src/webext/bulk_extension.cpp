// The web-process half of the bulk transfer: raw request bodies and raw replies travel between the page
// and the host as memfd descriptors carried by WebKitUserMessage, instead of the custom scheme's small
// pieces. Loaded by WebKit into the web process from the program's web-extensions folder.
//
// The page sees one function, `window.__brindleworkBulk.call(key, name, args, body, done, target)`,
// which the bridge script takes for itself at document start. `done(status, value, length)` is called once:
//   0 resolved, value is the reply's JSON text     1 resolved, value is an ArrayBuffer whose first
//   2 rejected, value is the reply's JSON text       `length` bytes are the raw reply
//   3 rejected, value is the transport's own text
// `target`, an ArrayBuffer or null, is where a raw reply is copied when it fits (the page reuses it);
// otherwise the reply gets a new ArrayBuffer of its exact size.
// The protocol with the host (message names and parameter layouts) is mirrored in
// platform/bulk_transfer.cpp.

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gio/gunixfdlist.h>
#include <webkit2/webkit-web-extension.h>

namespace {

constexpr const char* kCallMessage = "brindlework-bulk-call";
constexpr const char* kReleaseMessage = "brindlework-bulk-release";
constexpr const char* kAppOriginPrefix = "brindlework://localhost/";

enum DoneStatus { kResolvedJson = 0, kResolvedRaw = 1, kRejectedJson = 2, kRejectedText = 3 };

// Request bodies are written into a few memfds that are reused: a fresh one per call costs page faults
// on both sides every time. Buffers above the kept size are dropped after their call.
constexpr std::size_t kKeptBuffers = 4;
constexpr std::size_t kLargestKeptBuffer = 64u << 20;

struct BodyBuffer {
  int fd = -1;
  std::size_t capacity = 0;
  bool busy = false;
};

std::vector<BodyBuffer*> body_buffers;

BodyBuffer* acquire_body_buffer(std::size_t size) {
  BodyBuffer* chosen = nullptr;
  for (BodyBuffer* buffer : body_buffers) {
    if (buffer->busy) continue;
    if (!chosen || (buffer->capacity >= size && (chosen->capacity < size || buffer->capacity < chosen->capacity))) {
      chosen = buffer;
    }
  }
  if (!chosen) {
    int fd = memfd_create("brindlework-body", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    chosen = new BodyBuffer{fd, 0, false};
    body_buffers.push_back(chosen);
  }
  if (chosen->capacity < size) {
    if (ftruncate(chosen->fd, static_cast<off_t>(size)) != 0) return nullptr;
    chosen->capacity = size;
  }
  chosen->busy = true;
  return chosen;
}

void release_body_buffer(BodyBuffer* buffer) {
  if (!buffer) return;
  buffer->busy = false;
  std::size_t idle = 0;
  for (BodyBuffer* other : body_buffers) idle += other->busy ? 0 : 1;
  if (buffer->capacity > kLargestKeptBuffer || idle > kKeptBuffers) {
    close(buffer->fd);
    std::erase(body_buffers, buffer);
    delete buffer;
  }
}

bool write_all(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t wrote = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// The host's reply buffers stay mapped here between replies: the host reuses a few of them, and a
// mapping made anew for every reply costs a page fault per page each time. Known by their inode, since
// every reply brings a new descriptor of the same file. Only small buffers are kept, and only a few,
// as a kept mapping also keeps a buffer the host has given up.
constexpr std::size_t kKeptMappings = 4;
constexpr std::size_t kLargestKeptMapping = 16u << 20;

struct ReplyMapping {
  dev_t device;
  ino_t inode;
  const char* data;
  std::size_t size;
};

std::vector<ReplyMapping> reply_mappings;  // most recently used last

// Copies `size` bytes from the start of the host's buffer behind `fd`.
bool copy_reply(int fd, char* out, std::size_t size) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || info.st_size < 0 || static_cast<std::size_t>(info.st_size) < size) return false;
  for (auto it = reply_mappings.begin(); it != reply_mappings.end(); ++it) {
    if (it->device != info.st_dev || it->inode != info.st_ino) continue;
    ReplyMapping found = *it;
    reply_mappings.erase(it);
    if (found.size >= size) {
      std::memcpy(out, found.data, size);
      reply_mappings.push_back(found);
      return true;
    }
    munmap(const_cast<char*>(found.data), found.size);  // the host grew it: mapped again below
    break;
  }
  const std::size_t mapped = static_cast<std::size_t>(info.st_size);
  if (mapped == 0) return size == 0;
  void* map = mmap(nullptr, mapped, PROT_READ, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) return false;
  std::memcpy(out, map, size);
  if (mapped > kLargestKeptMapping) {
    munmap(map, mapped);
    return true;
  }
  reply_mappings.push_back({info.st_dev, info.st_ino, static_cast<const char*>(map), mapped});
  if (reply_mappings.size() > kKeptMappings) {
    munmap(const_cast<char*>(reply_mappings.front().data), reply_mappings.front().size);
    reply_mappings.erase(reply_mappings.begin());
  }
  return true;
}

struct PendingCall {
  WebKitWebPage* page;
  JSCValue* done;
  JSCValue* target;  // nullptr when the page gave none
  BodyBuffer* body;
};

void answer(JSCValue* done, int status, JSCValue* value, guint64 length = 0) {
  JSCValue* result = jsc_value_function_call(done, G_TYPE_INT, status, JSC_TYPE_VALUE, value, G_TYPE_DOUBLE,
                                             static_cast<double>(length), G_TYPE_NONE);
  if (result) g_object_unref(result);
}

void answer_text(JSCValue* done, int status, const char* text) {
  JSCValue* value = jsc_value_new_string(jsc_value_get_context(done), text);
  answer(done, status, value);
  g_object_unref(value);
}

// Copies a raw reply out of the host's shared buffer into memory the page owns (JavaScriptCore refuses
// array buffers over foreign memory), the page's own target when it fits, then hands the buffer back
// at once.
JSCValue* copy_raw_reply(PendingCall* call, GUnixFDList* fds, gint32 handle, guint64 length, guint32 buffer_id,
                         std::string& failure) {
  JSCContext* context = jsc_value_get_context(call->done);
  int fd = fds && handle >= 0 ? g_unix_fd_list_get(fds, handle, nullptr) : -1;
  JSCValue* buffer = nullptr;
  if (fd < 0 && length > 0) {
    failure = "the host did not answer: the reply's bytes are missing";
  } else {
    gsize size = 0;
    void* data = nullptr;
    if (call->target && (data = jsc_value_array_buffer_get_data(call->target, &size)) && size >= length) {
      buffer = JSC_VALUE(g_object_ref(call->target));
    } else {
      JSCValue* array = jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, length);
      data = jsc_value_typed_array_get_data(array, &size);
      buffer = jsc_value_typed_array_get_buffer(array);
      g_object_unref(array);
    }
    if (length > 0 && !copy_reply(fd, static_cast<char*>(data), length)) {
      failure = "the host did not answer: the reply's bytes could not be read";
      g_object_unref(buffer);
      buffer = nullptr;
    }
  }
  if (fd >= 0) close(fd);
  WebKitUserMessage* release = webkit_user_message_new(kReleaseMessage, g_variant_new("(u)", buffer_id));
  webkit_web_page_send_message_to_view(call->page, release, nullptr, nullptr, nullptr);
  return buffer;
}

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  auto* call = static_cast<PendingCall*>(data);
  release_body_buffer(call->body);
  GError* error = nullptr;
  WebKitUserMessage* reply = webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error);
  if (!reply) {
    std::string text = std::string("the host did not answer: ") + (error ? error->message : "no reply");
    if (error) g_error_free(error);
    answer_text(call->done, kRejectedText, text.c_str());
  } else {
    GVariant* parameters = webkit_user_message_get_parameters(reply);
    if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(bbsthu)"))) {
      answer_text(call->done, kRejectedText, "the host did not answer: the reply is malformed");
    } else {
      gboolean ok = FALSE, raw = FALSE;
      const char* json = nullptr;
      guint64 length = 0;
      gint32 handle = -1;
      guint32 buffer_id = 0;
      g_variant_get(parameters, "(bb&sthu)", &ok, &raw, &json, &length, &handle, &buffer_id);
      if (raw) {
        std::string failure;
        JSCValue* bytes =
            copy_raw_reply(call, webkit_user_message_get_fd_list(reply), handle, length, buffer_id, failure);
        if (bytes) {
          answer(call->done, kResolvedRaw, bytes, length);
          g_object_unref(bytes);
        } else {
          answer_text(call->done, kRejectedText, failure.c_str());
        }
      } else {
        answer_text(call->done, ok ? kResolvedJson : kRejectedJson, json);
      }
    }
    g_object_unref(reply);
  }
  g_object_unref(call->done);
  if (call->target) g_object_unref(call->target);
  delete call;
}

// The bytes of a Uint8Array (or an ArrayBuffer) without copying; false for anything else.
bool byte_view(JSCValue* value, const char*& data, std::size_t& size) {
  gsize length = 0;
  if (jsc_value_is_typed_array(value) && jsc_value_typed_array_get_type(value) == JSC_TYPED_ARRAY_UINT8) {
    data = static_cast<const char*>(jsc_value_typed_array_get_data(value, &length));
  } else if (jsc_value_is_array_buffer(value)) {
    data = static_cast<const char*>(jsc_value_array_buffer_get_data(value, &length));
  } else {
    return false;
  }
  size = length;
  return true;
}

void bulk_call(JSCValue* key, JSCValue* name, JSCValue* args, JSCValue* body, JSCValue* done, JSCValue* target,
               gpointer user_data) {
  auto* page = static_cast<WebKitWebPage*>(user_data);
  if (!jsc_value_is_function(done)) return;
  auto* call = new PendingCall{page, JSC_VALUE(g_object_ref(done)),
                               jsc_value_is_array_buffer(target) ? JSC_VALUE(g_object_ref(target)) : nullptr, nullptr};
  char* key_text = jsc_value_to_string(key);
  char* name_text = jsc_value_to_string(name);
  char* args_text = jsc_value_is_string(args) ? jsc_value_to_string(args) : g_strdup("");

  GUnixFDList* fds = nullptr;
  gint32 handle = -1;
  guint64 length = 0;
  std::string failure;
  const char* data = nullptr;
  std::size_t size = 0;
  if (!jsc_value_is_null(body) && !jsc_value_is_undefined(body)) {
    if (!byte_view(body, data, size)) {
      failure = "the host did not answer: the body is not a byte array";
    } else if (!(call->body = acquire_body_buffer(size)) || !write_all(call->body->fd, data, size)) {
      failure = "the host did not answer: the body could not be handed over";
    } else {
      fds = g_unix_fd_list_new();
      handle = g_unix_fd_list_append(fds, call->body->fd, nullptr);
      length = size;
    }
  }
  if (!failure.empty()) {
    release_body_buffer(call->body);
    answer_text(call->done, kRejectedText, failure.c_str());
    g_object_unref(call->done);
    if (call->target) g_object_unref(call->target);
    delete call;
  } else {
    GVariant* parameters = g_variant_new("(sssth)", key_text, name_text, args_text, length, handle);
    WebKitUserMessage* message = webkit_user_message_new_with_fd_list(kCallMessage, parameters, fds);
    webkit_web_page_send_message_to_view(page, message, nullptr, on_reply, call);
  }
  if (fds) g_object_unref(fds);
  g_free(key_text);
  g_free(name_text);
  g_free(args_text);
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  // Only our own page's top frame: the bridge script lives there and takes the function at once.
  const char* uri = webkit_frame_get_uri(frame);
  if (!webkit_frame_is_main_frame(frame) || !uri ||
      std::strncmp(uri, kAppOriginPrefix, std::strlen(kAppOriginPrefix)) != 0) {
    return;
  }
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* call =
      jsc_value_new_function(context, "call", G_CALLBACK(bulk_call), page, nullptr, G_TYPE_NONE, 6, JSC_TYPE_VALUE,
                             JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE);
  JSCValue* bulk = jsc_value_new_object(context, nullptr, nullptr);
  jsc_value_object_set_property(bulk, "call", call);
  jsc_context_set_value(context, "__brindleworkBulk", bulk);
  g_object_unref(bulk);
  g_object_unref(call);
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared),
                   nullptr);
}
