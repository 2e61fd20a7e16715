#include "platform/app_scheme.hpp"

#include <libsoup/soup.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "commands/previews/picture_previews.hpp"
#include "lib/app_config.hpp"
#include "lib/command_call.hpp"
#include "lib/command_dispatcher.hpp"
#include "lib/plugin_permissions.hpp"
#include "lib/request_body.hpp"
#include "platform/bridge_call.hpp"
#include "platform/bridge_script.hpp"

namespace brindlework {

namespace {

// Only our own origin: scripts, styles, images, fonts and connections; inline styles because React
// sets style attributes; wasm compilation for the animation player's renderer.
constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' blob: data:; font-src 'self' data:; connect-src 'self' blob:; worker-src 'self' blob:; "
    "media-src 'self' blob:; object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

void finish(WebKitURISchemeRequest* request, guint status, const char* content_type, Bytes body, bool is_page = false) {
  auto* owned = new Bytes(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer data) { delete static_cast<Bytes*>(data); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, content_type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Setting headers replaces what set_content_type gave, so the type goes in here as well.
  soup_message_headers_append(headers, "Content-Type", content_type);
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", kAppOrigin);
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  if (is_page) soup_message_headers_append(headers, "Content-Security-Policy", kContentSecurityPolicy);
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership of the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void finish_reply(WebKitURISchemeRequest* request, Reply reply) {
  // This transport lends no buffers; bytes decoded ahead for the other one are copied out here.
  if (reply.lent) reply.body.assign(reply.lent->data().data(), reply.lent_size);
  const bool resolved = reply.outcome == Reply::Outcome::Resolved;
  const char* type = reply.encoding == Reply::Encoding::Raw ? "application/octet-stream" : "application/json";
  finish(request, resolved ? 200 : 400, type, std::move(reply.body));
}

// Files up to this size are served without a worker.
constexpr std::size_t kServedAtOnceLimit = 64 * 1024;

void finish_file(WebKitURISchemeRequest* request, const EmbeddedFile& file, Result<Bytes> bytes) {
  if (!bytes) {
    finish(request, 500, "text/plain", bytes.error().text());
    return;
  }
  const std::string type = content_type_for(file.path);
  finish(request, 200, type.c_str(), std::move(bytes).value(), file.path == "/index.html");
}

// A reference to a request that is released on the main thread, wherever its last holder goes: a
// worker may drop its copy after the main thread has finished the request.
std::shared_ptr<WebKitURISchemeRequest> hold(WebKitURISchemeRequest* request) {
  return {WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)),
          [](WebKitURISchemeRequest* held) { run_on_main_thread([held] { g_object_unref(held); }); }};
}

}  // namespace

Responder responder_for(WebKitURISchemeRequest* request) {
  return [request = hold(request)](Reply reply) {
    run_on_main_thread(
        [request, reply = std::move(reply)]() mutable { finish_reply(request.get(), std::move(reply)); });
  };
}

AppScheme::AppScheme(const ApplicationContext& context, AppState& state, WorkerPool& pool, PluginServices& plugins,
                     std::string key)
    : context_(context), state_(state), pool_(pool), plugins_(plugins), key_(std::move(key)) {}

void AppScheme::register_on(WebKitWebContext* web_context) {
  webkit_web_context_register_uri_scheme(web_context, kAppScheme, &AppScheme::on_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  // Secure: the page needs a secure context (crypto.randomUUID); CORS-enabled: fetch may POST to it.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

void AppScheme::on_request(WebKitURISchemeRequest* request, gpointer self) {
  auto* scheme = static_cast<AppScheme*>(self);
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  std::string path = raw_path ? raw_path : "/";
  if (path.rfind(kBridgePathPrefix, 0) == 0) {
    scheme->receive_call(request, path);
  } else if (path.rfind(kPicturePathPrefix, 0) == 0) {
    scheme->serve_picture(request, path.substr(kPicturePathPrefix.size()));
  } else if (path.rfind(kPreviewPathPrefix, 0) == 0) {
    scheme->serve_preview(request, path.substr(kPreviewPathPrefix.size()));
  } else {
    scheme->serve_file(request, path);
  }
}

void AppScheme::serve_file(WebKitURISchemeRequest* request, const std::string& path) {
  const EmbeddedFile* file = resolve_embedded_path(context_.files, path);
  if (!file) {
    finish(request, 404, "text/plain", "not found");
    return;
  }
  // The page and the small files it asks for first are decoded at once: that takes microseconds,
  // where a trip through a worker and back waits for both threads to be scheduled.
  if (file->size <= kServedAtOnceLimit) {
    finish_file(request, *file, decompress_embedded(*file));
    return;
  }
  // Larger files are decompressed on a worker; the request is finished back on the main thread.
  pool_.submit([request = hold(request), file] {
    run_on_main_thread([request, file, bytes = decompress_embedded(*file)]() mutable {
      finish_file(request.get(), *file, std::move(bytes));
    });
  });
}

void AppScheme::serve_picture(WebKitURISchemeRequest* request, const std::string& name) {
  auto named = parse_picture_name(name);
  std::optional<PictureSource> source = named ? state_.pictures.find(named->first, named->second) : std::nullopt;
  if (!source) {
    finish(request, 404, "text/plain", "not found");
    return;
  }
  // Read (and inflated, when the archive compresses it) on a worker; finished on the main thread.
  pool_.submit([this, request = hold(request), source = std::move(*source)] {
    run_on_main_thread([request, type = source.type, bytes = state_.pictures.bytes_of(source)]() mutable {
      if (!bytes) {
        finish(request.get(), 500, "text/plain", bytes.error().text());
        return;
      }
      finish(request.get(), 200, type.c_str(), std::move(bytes).value());
    });
  });
}

void AppScheme::serve_preview(WebKitURISchemeRequest* request, const std::string& name) {
  auto parsed = parse_preview_name(name);
  auto folder = preview_store_dir(*state_.app);
  if (!parsed || !folder) {
    finish(request, 404, "text/plain", "not found");
    return;
  }
  // Read from the user's cache on a worker; served with the type its bytes say they are.
  pool_.submit([request = hold(request), store = PreviewStore(*folder), name = *parsed] {
    run_on_main_thread([request, read = store.read(name)]() mutable {
      if (!read) {
        finish(request.get(), 404, "text/plain", "not found");
        return;
      }
      finish(request.get(), 200, read->type.c_str(), std::move(read->bytes));
    });
  });
}

namespace {

// Reads a request body without blocking the main loop; memory follows the bytes that arrive.
struct BodyReader {
  WebKitURISchemeRequest* request;
  GInputStream* stream;
  RequestBody body;
  std::string name;
  std::string content_type;
  AppScheme* scheme;
  std::function<void(WebKitURISchemeRequest*, std::string, std::string, Bytes)> done;
};

void read_more(BodyReader* reader);

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
  auto* reader = static_cast<BodyReader*>(data);
  GError* error = nullptr;
  gssize count = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
  if (count < 0) {
    finish_reply(reader->request, Reply::rejected(std::string("the request body could not be read: ") +
                                                  (error ? error->message : "unknown error")));
    if (error) g_error_free(error);
  } else if (count == 0) {
    reader->done(reader->request, std::move(reader->name), std::move(reader->content_type), reader->body.take());
  } else if (auto refused = reader->body.received(static_cast<std::size_t>(count))) {
    finish_reply(reader->request, Reply::rejected(*refused));
  } else {
    read_more(reader);
    return;
  }
  g_object_unref(reader->stream);
  g_object_unref(reader->request);
  delete reader;
}

void read_more(BodyReader* reader) {
  std::span<char> room = reader->body.room();
  g_input_stream_read_async(reader->stream, room.data(), room.size(), G_PRIORITY_DEFAULT, nullptr, on_read, reader);
}

}  // namespace

void AppScheme::receive_call(WebKitURISchemeRequest* request, const std::string& path) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* key = headers ? soup_message_headers_get_one(headers, kBridgeKeyHeader) : nullptr;
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  if (!method || std::string(method) != "POST" || !call_key_accepted(key_, key) || !call_origin_accepted(origin)) {
    finish(request, 403, "text/plain", "forbidden");
    return;
  }
  char* unescaped = g_uri_unescape_string(path.c_str() + std::string(kBridgePathPrefix).size(), nullptr);
  std::string name = unescaped ? unescaped : "";
  g_free(unescaped);
  const char* type = headers ? soup_message_headers_get_content_type(headers, nullptr) : nullptr;
  std::string content_type = type ? type : "";
  // WebKit passes no Content-Length to scheme handlers, so the page's script states the body length.
  goffset declared = 0;
  if (const char* length = headers ? soup_message_headers_get_one(headers, kBridgeLengthHeader) : nullptr) {
    declared = g_ascii_strtoll(length, nullptr, 10);
  }

  // A raw body states its exact length: one past the bound is refused before a byte of it is read.
  if (content_type == "application/octet-stream") {
    if (auto refused = refuse_body_length(declared > 0 ? static_cast<std::uint64_t>(declared) : 0)) {
      finish_reply(request, Reply::rejected(*refused));
      return;
    }
  }

  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (!stream) {
    dispatch(request, std::move(name), std::move(content_type), Bytes());
    return;
  }
  auto* reader = new BodyReader{WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)),
                                stream,
                                RequestBody(declared > 0 ? static_cast<std::uint64_t>(declared) : 0),
                                std::move(name),
                                std::move(content_type),
                                this,
                                nullptr};
  reader->done = [this](WebKitURISchemeRequest* r, std::string n, std::string t, Bytes b) {
    dispatch(r, std::move(n), std::move(t), std::move(b));
  };
  read_more(reader);
}

void AppScheme::dispatch(WebKitURISchemeRequest* request, std::string name, std::string content_type, Bytes body) {
  const bool raw = content_type == "application/octet-stream";
  if (name.rfind("plugin:", 0) == 0) {
    if (!plugin_command_allowed(name)) {
      finish_reply(request, Reply::rejected(plugin_not_allowed_text(name)));
      return;
    }
    nlohmann::json args = nlohmann::json::object();
    if (!raw && parse_call_arguments(name, body, args)) args = nlohmann::json::object();
    plugins_.handle(name, args, responder_for(request));
    return;
  }
  Invocation invocation;
  if (auto refused = command_invocation(name, raw, std::move(body), invocation)) {
    finish_reply(request, Reply::rejected(*refused));
    return;
  }
  if (!command_dispatcher(std::move(invocation), state_, pool_, responder_for(request))) {
    finish_reply(request, Reply::rejected(command_not_found_text(name)));
  }
}

}  // namespace brindlework
