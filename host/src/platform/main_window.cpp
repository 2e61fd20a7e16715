/*
 * Builds the single top-level window from the configured window settings, with a WebKit view whose
 * settings turn off clipboard access, file-URL access and swipe navigation. Its policy handler
 * keeps navigation on the app origin, and its "create" handler refuses every new window. The view
 * loads the start page on the app origin, and destroying the window ends the GTK main loop.
 */
#include "platform/main_window.hpp"

#include "lib/app_config.hpp"
#include "platform/window_drops.hpp"

namespace brindlework {

namespace {

bool is_app_uri(const char* uri) {
  // The trailing slash forces the whole origin to match. A URI that merely begins with the
  // origin's text and continues the host name does not count. A null URI is refused.
  const std::string prefix = std::string(kAppOrigin) + "/";
  return uri && std::string(uri).rfind(prefix, 0) == 0;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      WebKitURIRequest* request = webkit_navigation_action_get_request(action);
      // An off-origin navigation is ignored, so the page stays where it is.
      if (is_app_uri(webkit_uri_request_get_uri(request))) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: webkit_policy_decision_ignore(decision); return TRUE;
    // Other decisions, such as responses, return FALSE and get WebKit's default handling.
    default: return FALSE;
  }
}

}  // namespace

MainWindow create_main_window(const ApplicationContext& context, WebKitWebContext* web_context,
                              WebKitUserContentManager* content, AutomationMode automation) {
  MainWindow result;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(window, context.window.label.c_str());
  gtk_window_set_title(GTK_WINDOW(window), context.window.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), context.window.width, context.window.height);
  gtk_window_set_resizable(GTK_WINDOW(window), context.window.resizable);
  // A size hint for window managers, and a size request on the child, which holds even without one.
  GdkGeometry geometry{};
  geometry.min_width = context.window.min_width;
  geometry.min_height = context.window.min_height;
  // Only the minimum size is hinted. Width and height come from the configured defaults.
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &geometry, GDK_HINT_MIN_SIZE);

  WebKitSettings* settings = webkit_settings_new();
  // The inspector is enabled only when WebDriver drives the program.
  webkit_settings_set_enable_developer_extras(settings, automation == AutomationMode::On);
  webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

  // The view is constructed with the given context, settings, content manager and automation flag
  // all set at once.
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "settings", settings,
                                            "user-content-manager", content, "is-controlled-by-automation",
                                            automation == AutomationMode::On, nullptr));
  // The view keeps its own reference to the settings, so this function's reference is dropped.
  g_object_unref(settings);
  gtk_widget_set_size_request(view, context.window.min_width, context.window.min_height);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  // No second window, whatever the page asks for.
  g_signal_connect(view, "create",
                   G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) -> GtkWidget* { return nullptr; }),
                   nullptr);
  install_window_drops(WEBKIT_WEB_VIEW(view));
  gtk_container_add(GTK_CONTAINER(window), view);
  // Closing the window quits gtk_main.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  // The start URI is the origin, a slash and the start page, so it passes `is_app_uri` in the
  // policy handler.
  const std::string start = std::string(kAppOrigin) + "/" + context.window.start_page;
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), start.c_str());
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(view);
  result.window = window;
  result.view = WEBKIT_WEB_VIEW(view);
  return result;
}

}  // namespace brindlework
