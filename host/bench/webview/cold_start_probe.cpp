// Benchmark baseline: the bare start of a WebKitGTK window. It opens a GTK window with a web view,
// serves one trivial page over a custom scheme, and once the page has drawn its first frame prints
// the moment of its first contentful paint as milliseconds since the epoch (the page's own clock,
// as the editor's figure is read) and quits. The start of the process is read from /proc by whoever ran it.
//   cold_start_probe      (needs a display)
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

namespace {

const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8"><title>probe</title>
<style>body { margin: 0; font: 14px sans-serif; background: #f4f1ea; } .stage { margin: 40px auto; width: 400px; height: 560px; background: #fff; }</style>
</head><body><div class="stage">page</div><script>
// The first contentful paint, as the editor's start is timed; the frame after loading where the web
// view does not report paints.
const shown = (at) => { document.title = "shown:" + (performance.timeOrigin + at); };
if (PerformanceObserver.supportedEntryTypes?.includes("paint")) {
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) if (entry.name === "first-contentful-paint") shown(entry.startTime);
  }).observe({ type: "paint", buffered: true });
} else {
  document.addEventListener("DOMContentLoaded", () => requestAnimationFrame(() => shown(performance.now())));
}
</script></body></html>)";

void on_request(WebKitURISchemeRequest* request, gpointer) {
  GInputStream* stream = g_memory_input_stream_new_from_data(kPage, -1, nullptr);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, -1);
  webkit_uri_scheme_response_set_content_type(response, "text/html");
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void on_title(WebKitWebView* view, GParamSpec*, gpointer) {
  const char* raw = webkit_web_view_get_title(view);
  const std::string title = raw ? raw : "";
  if (title.rfind("shown:", 0) != 0) return;
  std::printf("%s\n", title.c_str());
  std::fflush(stdout);
  gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "probe", on_request, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "probe");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "notify::title", G_CALLBACK(on_title), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "probe://localhost/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
