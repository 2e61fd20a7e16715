#include "platform/application.hpp"

#include <malloc.h>
#include <sys/random.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "lib/app_config.hpp"
#include "lib/app_state.hpp"
#include "lib/application_context.hpp"
#include "lib/context_thread.hpp"
#include "lib/folders.hpp"
#include "lib/pending_open_paths.hpp"
#include "lib/worker_pool.hpp"
#include "platform/app_icon.hpp"
#include "platform/app_scheme.hpp"
#include "platform/bridge_script.hpp"
#include "platform/bulk_transfer.hpp"
#include "platform/graphics_probe.hpp"
#include "platform/main_window.hpp"
#include "platform/native_dialogs.hpp"
#include "platform/resource_load_record.hpp"

namespace brindlework {

namespace {

constexpr int kStartupFailure = 101;

[[noreturn]] void fail_startup(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(kStartupFailure);
}

// The key that command calls must carry; new at every start, known only to our injected script.
std::string generate_bridge_key() {
  unsigned char random[32];
  size_t filled = 0;
  while (filled < sizeof random) {
    ssize_t got = getrandom(random + filled, sizeof random - filled, 0);
    if (got <= 0) fail_startup("the application could not be built: no random source for the bridge key");
    filled += static_cast<size_t>(got);
  }
  static const char* kHex = "0123456789abcdef";
  std::string key;
  for (unsigned char byte : random) {
    key += kHex[byte >> 4];
    key += kHex[byte & 15];
  }
  return key;
}

// Everything that lives as long as the process. Never destroyed: the process ends with the loop.
struct Application {
  std::unique_ptr<AppState> state;
  WorkerPool pool;
  NativeDialogs dialogs;
  std::unique_ptr<ResourceLoadRecord> resource_loads;  // automation mode only
  std::optional<ApplicationContext> context;
  std::unique_ptr<AppScheme> scheme;
  std::unique_ptr<BulkTransfer> bulk;
  MainWindow main;
  AutomationMode automation = AutomationMode::Off;
};

WebKitWebContext* create_web_context(const Application& app) {
  WebKitWebsiteDataManager* data = nullptr;
  if (app.automation == AutomationMode::On) {
    data = webkit_website_data_manager_new_ephemeral();
  } else {
    auto base = local_data_dir(*app.state->app);
    if (!base) fail_startup("the application could not be built: " + base.error().detail);
    // Beside the "packs" folder, never inside it.
    const std::string data_dir = (*base / "webview").string();
    const std::string cache_dir = (*base / "webview-cache").string();
    data = webkit_website_data_manager_new("base-data-directory", data_dir.c_str(), "base-cache-directory",
                                           cache_dir.c_str(), nullptr);
  }
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // Bulk bytes by descriptor when our web-process extension is there; the scheme carries them otherwise.
  if (auto extensions = BulkTransfer::extension_directory()) {
    webkit_web_context_set_web_extensions_directory(context, extensions->c_str());
  }
  return context;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* app = static_cast<Application*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, kProductName);
  webkit_application_info_set_version(info, 1, 0, 1);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The session drives the main view; it is not given a window of its own.
  g_signal_connect(session, "create-web-view", G_CALLBACK(+[](WebKitAutomationSession*, gpointer d) -> WebKitWebView* {
                     return static_cast<Application*>(d)->main.view;
                   }),
                   app);
}

}  // namespace

void run_application() {
  // Pictures and archive pieces pass through buffers of a few megabytes on many threads; with a fixed
  // threshold each goes back to the system when freed, instead of staying in a thread's heap.
  mallopt(M_MMAP_THRESHOLD, 512 * 1024);
  // Before any other thread exists (setenv is not thread-safe) and long before the web context.
  choose_web_renderer();
  auto* app = new Application;
  // The pool's threads start with its first task: started now, they are ready when the page's
  // script is asked for, instead of being made while the page waits.
  app->pool.submit([] {});

  const std::vector<std::string> arguments = read_process_arguments();
  const bool automation =
      std::find(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end(), "--automation") != arguments.end();
  app->automation = automation ? AutomationMode::On : AutomationMode::Off;
  app->state = std::make_unique<AppState>(collect_pending_open_paths(arguments));
  // The pictures the page hands over wait in a nameless file there, never in the host's memory.
  if (auto cache = local_cache_dir(*app->state->app)) app->state->pictures.hold_pictures_in(*cache);
  // Half the pool checks an opened archive; the other half serves the page meanwhile.
  app->state->pictures.run_checks_on([pool = &app->pool](std::function<void()> task) { pool->submit(std::move(task)); },
                                     std::max(1u, std::thread::hardware_concurrency() / 2));

  bool context_built = false;
  std::string context_error;
  const bool thread_started = run_on_thread_with_stack(kContextThreadStackSize, [&] {
    auto context = build_application_context(embedded_interface_files());
    if (context) {
      app->context = std::move(context).value();
      context_built = true;
    } else {
      context_error = context.error().detail;
    }
  });
  if (!thread_started) fail_startup("unable to create thread with 8MiB stack");
  if (!context_built) {
    fail_startup(
        "error while running the application: the generated application context failed while it was "
        "being created: " +
        context_error);
  }

  // GTK must not see (or reject) our own arguments.
  int gtk_argc = 1;
  char program[] = "brindlework";
  char* gtk_argv_storage[] = {program, nullptr};
  char** gtk_argv = gtk_argv_storage;
  if (!gtk_init_check(&gtk_argc, &gtk_argv)) {
    fail_startup("the application could not be built: cannot open the display");
  }
  g_set_prgname(kApplicationId);
  g_set_application_name(kProductName);

  WebKitWebContext* web_context = create_web_context(*app);
  const std::string bridge_key = generate_bridge_key();
  PluginServices* plugins = &app->dialogs;
  if (automation) {
    app->resource_loads = std::make_unique<ResourceLoadRecord>(app->dialogs);
    plugins = app->resource_loads.get();
  }
  app->scheme = std::make_unique<AppScheme>(*app->context, *app->state, app->pool, *plugins, bridge_key);
  app->scheme->register_on(web_context);
  app->bulk = std::make_unique<BulkTransfer>(*app->state, app->pool, bridge_key);
  if (automation) {
    webkit_web_context_set_automation_allowed(web_context, TRUE);
    g_signal_connect(web_context, "automation-started", G_CALLBACK(on_automation_started), app);
  }

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* script =
      webkit_user_script_new(bridge_script(bridge_key, app->automation).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);

  app->main = create_main_window(*app->context, web_context, content, app->automation);
  use_application_icon_after_first_load(GTK_WINDOW(app->main.window), app->main.view);
  app->dialogs.set_parent(GTK_WINDOW(app->main.window));
  app->bulk->attach(app->main.view);
  // The first load starts only once the loop runs, so nothing is missed.
  if (app->resource_loads) app->resource_loads->watch(app->main.view);
  gtk_main();
  // The window is gone: a save still open cannot finish, so its temporary file goes now.
  end_write_sessions(app->state->sessions);
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace brindlework
