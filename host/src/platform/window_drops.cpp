/*
 * Catches GTK drag signals on the web view for file drags from outside and turns them into
 * "drag-drop" page events. "enter" carries the paths once the URI list arrives, "over" follows
 * each later motion, "leave" comes after a short delay and "drop" carries the paths. A DropState
 * attached to the view by install_window_drops is shared by all the handlers through state_of.
 * Paths are requested on entering and again on drop, and on_data tells the two apart by want_drop.
 * Each handler first checks is_external_file_drag and otherwise lets WebKit handle the signal.
 */
#include "platform/window_drops.hpp"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/invocation.hpp"

namespace brindlework {

namespace {

// inside: entered and not yet left or dropped. want_drop: the next data is a drop. have_paths:
// "enter" was sent, which allows "over". x and y: the last position in logical pixels.
// leave_source: the pending leave timer, 0 when there is none.
struct DropState {
  bool inside = false;
  bool want_drop = false;
  bool have_paths = false;
  std::vector<std::string> paths;
  int x = 0;
  int y = 0;
  guint leave_source = 0;
};

bool is_external_file_drag(GdkDragContext* context) {
  // A source widget exists only for drags that start within this process's GTK widgets. Outside
  // drags count only when they offer "text/uri-list".
  if (gtk_drag_get_source_widget(context)) return false;  // a drag from inside our own window
  for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
    gchar* name = gdk_atom_name(GDK_POINTER_TO_ATOM(target->data));
    bool uri_list = g_strcmp0(name, "text/uri-list") == 0;
    g_free(name);
    if (uri_list) return true;
  }
  return false;
}

nlohmann::json position_json(GtkWidget* widget, int x, int y) {
  // Logical pixels are scaled to physical ones: at scale factor 2, (100, 40) is sent as (200, 80).
  const int scale = gtk_widget_get_scale_factor(widget);
  return {{"x", x * scale}, {"y", y * scale}};
}

DropState& state_of(GtkWidget* widget) {
  // Requires install_window_drops on this widget first, because the pointer is dereferenced
  // without a check.
  auto* state = static_cast<DropState*>(g_object_get_data(G_OBJECT(widget), "brindlework-drop-state"));
  return *state;
}

void emit(GtkWidget* widget, const nlohmann::json& payload) {
  emit_page_event(WEBKIT_WEB_VIEW(widget), "drag-drop", encode_json(payload));
}

void request_paths(GtkWidget* widget, GdkDragContext* context, guint time) {
  gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
}

gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer) {
  if (!is_external_file_drag(context)) return FALSE;
  DropState& state = state_of(widget);
  // A motion after "leave" cancels the pending leave timer, so a drag that comes back causes no
  // "leave".
  if (state.leave_source) {
    g_source_remove(state.leave_source);
    state.leave_source = 0;
  }
  state.x = x;
  state.y = y;
  if (!state.inside) {
    state.inside = true;
    state.have_paths = false;
    request_paths(widget, context, time);  // "enter" goes out once the paths have arrived
  } else if (state.have_paths) {
    emit(widget, {{"type", "over"}, {"position", position_json(widget, x, y)}});
  }
  // Accepts the drag as a copy; returning TRUE keeps WebKit's own motion handling out.
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void on_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer) {
  if (!is_external_file_drag(context)) return;
  DropState& state = state_of(widget);
  // GTK sends "leave" right before "drop" as well; wait a moment to tell the two apart.
  if (state.leave_source) g_source_remove(state.leave_source);
  // If on_drop runs within these 50 ms it sets want_drop, and the timer then sends nothing.
  state.leave_source = g_timeout_add(
      50,
      [](gpointer data) -> gboolean {
        auto* view = static_cast<GtkWidget*>(data);
        DropState& s = state_of(view);
        s.leave_source = 0;
        if (!s.want_drop && s.inside) {
          s.inside = false;
          emit(view, {{"type", "leave"}});
        }
        return G_SOURCE_REMOVE;
      },
      widget);
  // Keeps WebKit from seeing the leave of a drag it never saw enter.
  g_signal_stop_emission_by_name(widget, "drag-leave");
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer) {
  if (!is_external_file_drag(context)) return FALSE;
  DropState& state = state_of(widget);
  // The drop's position is taken here, since the data arrives later without a usable one.
  state.want_drop = true;
  state.x = x;
  state.y = y;
  request_paths(widget, context, time);
  return TRUE;
}

void on_data(GtkWidget* widget, GdkDragContext* context, gint x, gint y, GtkSelectionData* data, guint, guint time,
             gpointer) {
  if (!is_external_file_drag(context)) return;
  // Stops WebKit from receiving the URIs, which would otherwise load the file into the view.
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  DropState& state = state_of(widget);
  std::vector<std::string> paths;
  gchar** uris = gtk_selection_data_get_uris(data);
  for (gchar** uri = uris; uri && *uri; ++uri) {
    // URIs that are not local files convert to NULL and are skipped, so paths can be empty.
    gchar* path = g_filename_from_uri(*uri, nullptr, nullptr);
    if (path) paths.emplace_back(path);
    g_free(path);
  }
  g_strfreev(uris);
  state.paths = paths;
  // A drop resets the state for the next drag and reports success to the source without asking it
  // to delete anything.
  if (state.want_drop) {
    state.want_drop = false;
    state.inside = false;
    state.have_paths = false;
    emit(widget, {{"type", "drop"}, {"paths", paths}, {"position", position_json(widget, state.x, state.y)}});
    gtk_drag_finish(context, TRUE, FALSE, time);
  } else if (!state.have_paths) {
    state.have_paths = true;
    emit(widget, {{"type", "enter"}, {"paths", paths}, {"position", position_json(widget, state.x, state.y)}});
  }
}

}  // namespace

void emit_page_event(WebKitWebView* view, const char* event, const std::string& payload_json) {
  // For "drag-drop" and {"type":"leave"} this runs window.__brindlework &&
  // window.__brindlework.__emit("drag-drop", {"type":"leave"}). The guard makes a page without the
  // bridge ignore it, and payload_json goes in unchanged, so it must be valid JSON.
  const std::string script = "window.__brindlework && window.__brindlework.__emit(" +
                             encode_json(nlohmann::json(event)) + ", " + payload_json + ");";
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

void install_window_drops(WebKitWebView* view) {
  // The destroy notify frees the state together with the view.
  g_object_set_data_full(G_OBJECT(view), "brindlework-drop-state", new DropState,
                         [](gpointer data) { delete static_cast<DropState*>(data); });
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), nullptr);
  g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), nullptr);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), nullptr);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data), nullptr);
}

}  // namespace brindlework
