// Benchmark baseline: the bare WebKitGTK custom-scheme transfer rate, without our bridge. A page on
// the scheme POSTs a body of the given size to a sink and fetches a raw body of the same size back,
// then prints both rates (MB/s) as JSON on standard output and quits: one rate per round, or, with a
// count of calls, the rate over that many calls of the size.
//   scheme_echo_probe <mebibytes> [calls]      (needs a display)
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// 64 << 20 = 67,108,864 bytes unless the first argument replaces it. The page sends this many
// bytes, and /source returns this many.
std::size_t g_bytes = 64u << 20;
// 0 selects the page's three-round mode; a positive count selects the mode that times that many
// calls.
long g_calls = 0;

// Takes ownership of body: the GBytes wraps the string's buffer and deletes the string in its free
// function once the last reference goes. The stream can therefore still read the bytes after this
// function drops its own references.
void finish(WebKitURISchemeRequest* request, std::string* body, const char* type) {
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  // The length is given explicitly, so the response's size is known up front.
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_content_type(response, type);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// One POST to /sink in flight: the request held by an extra reference, its body stream, the buffer
// the body is read into, and how much of that buffer is filled.
struct Sink {
  WebKitURISchemeRequest* request;
  GInputStream* stream;
  std::string buffer;
  std::size_t filled = 0;
};

void read_more(Sink* sink);

// Each read that returns n > 0 adds n and starts the next read. A return of 0 (end of body) or -1
// (error, discarded) ends the loop and replies with the byte count as text.
void on_read(GObject* source, GAsyncResult* result, gpointer data) {
  auto* sink = static_cast<Sink*>(data);
  gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, nullptr);
  if (n > 0) {
    sink->filled += static_cast<std::size_t>(n);
    read_more(sink);
    return;
  }
  finish(sink->request, new std::string(std::to_string(sink->filled)), "text/plain");
  g_object_unref(sink->stream);
  g_object_unref(sink->request);
  delete sink;
}

void read_more(Sink* sink) {
  // Grows the buffer when under 1 MiB is free, to twice its size plus 4 MiB. With 64 MiB, once
  // more than 63 MiB has arrived, it grows to 2 * (64 MiB + 1) + 4 MiB. With a size of 0, the
  // 1-byte buffer grows before the first read.
  if (sink->buffer.size() - sink->filled < (1u << 20)) sink->buffer.resize(sink->buffer.size() * 2 + (4u << 20));
  // Reads into the unfilled tail only, so earlier bytes are never overwritten.
  g_input_stream_read_async(sink->stream, sink->buffer.data() + sink->filled, sink->buffer.size() - sink->filled,
                            G_PRIORITY_DEFAULT, nullptr, on_read, sink);
}

const char* kPage = R"(<!doctype html><meta charset="utf-8"><title>probe</title><script>
(async () => {
  const size = Number(new URLSearchParams(location.search).get("bytes"));
  const calls = Number(new URLSearchParams(location.search).get("calls"));
  const body = new Uint8Array(size);
  for (let i = 0; i < size; i += 4096) body[i] = i & 255;
  const rate = (ms) => (size / 1e6) / (ms / 1000);
  const result = { upload: [], download: [] };
  if (calls > 0) {
    let t = performance.now();
    for (let i = 0; i < calls; i++) {
      await (await fetch("probe://localhost/sink", { method: "POST", headers: { "Content-Type": "application/octet-stream" }, body })).text();
    }
    result.upload.push((calls * size / 1e6) / ((performance.now() - t) / 1000));
    t = performance.now();
    for (let i = 0; i < calls; i++) {
      const got = await (await fetch("probe://localhost/source", { method: "POST", body: "{}" })).arrayBuffer();
      if (got.byteLength !== size) throw new Error("short reply");
    }
    result.download.push((calls * size / 1e6) / ((performance.now() - t) / 1000));
    document.title = "result:" + JSON.stringify(result);
    return;
  }
  for (let round = 0; round < 3; round++) {
    let t = performance.now();
    await (await fetch("probe://localhost/sink", { method: "POST", headers: { "Content-Type": "application/octet-stream" }, body })).text();
    result.upload.push(rate(performance.now() - t));
    t = performance.now();
    const got = await (await fetch("probe://localhost/source", { method: "POST", body: "{}" })).arrayBuffer();
    if (got.byteLength !== size) throw new Error("short reply");
    result.download.push(rate(performance.now() - t));
  }
  document.title = "result:" + JSON.stringify(result);
})().catch((e) => { document.title = "error:" + e; });
</script>)";

// /sink drains the body, and /source returns g_bytes bytes of 'x'. Any other path, including the
// page's own index.html with its query, gets kPage.
void on_request(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path == "/sink") {
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    // The extra reference keeps the request alive after this handler returns, until on_read
    // finishes it. The buffer starts at g_bytes + 1 bytes, one more than the expected body.
    auto* sink = new Sink{WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)), stream, std::string(g_bytes + 1, '\0')};
    read_more(sink);
  } else if (path == "/source") {
    finish(request, new std::string(g_bytes, 'x'), "application/octet-stream");
  } else {
    finish(request, new std::string(kPage), "text/html");
  }
}

void on_title(WebKitWebView* view, GParamSpec*, gpointer) {
  std::string title = webkit_web_view_get_title(view) ? webkit_web_view_get_title(view) : "";
  // Quits on either a result or an error, so a failing page still ends the process.
  if (title.rfind("result:", 0) == 0 || title.rfind("error:", 0) == 0) {
    std::printf("%s\n", title.c_str());
    std::fflush(stdout);
    gtk_main_quit();
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The argument is read as mebibytes and shifted by 20: "16" gives 16,777,216 bytes, and text
  // that is not a number gives 0.
  if (argc > 1) g_bytes = static_cast<std::size_t>(std::atoll(argv[1])) << 20;
  if (argc > 2) g_calls = std::atol(argv[2]);
  // GTK sees only the program name, so the size and count are never taken as GTK options.
  int gtk_argc = 1;
  gtk_init(&gtk_argc, &argv);
  // An ephemeral context keeps no website data on disk between runs.
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  webkit_web_context_register_uri_scheme(context, "probe", on_request, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "probe");
  // Registered as secure and CORS-enabled for the page's POST fetches to its own scheme.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "probe");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "notify::title", G_CALLBACK(on_title), nullptr);
  // The query hands the size and call count to the page, which reads them from location.search.
  const std::string uri =
      "probe://localhost/index.html?bytes=" + std::to_string(g_bytes) + "&calls=" + std::to_string(g_calls);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri.c_str());
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
