/*
 * Decides before start-up whether WebKit should draw in software. It first tries to open a DRM
 * render node, and only if one opens does it make a surfaceless EGL context to read the GL
 * renderer name. Both results, together with any value already set in the environment, go to
 * `dmabuf_renderer_setting`, and whatever it answers is exported without replacing an existing
 * value.
 */
#include "platform/graphics_probe.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace brindlework {

namespace {

bool render_node_openable() {
  std::error_code error;
  // A missing or unreadable /dev/dri leaves the loop empty, so the answer is false and no
  // exception is thrown.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    // Only "renderD" nodes count. A node that fails to open is skipped in favour of the next one.
    if (entry.path().filename().string().rfind("renderD", 0) != 0) continue;
    const int fd = ::open(entry.path().c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
  }
  return false;
}

// A context on Mesa's surfaceless platform needs no window or display connection and uses the render node.
std::optional<std::string> headless_gl_renderer() {
  auto get_platform_display =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  // Without that EGL extension entry point, there is no renderer name.
  if (!get_platform_display) return std::nullopt;
  EGLDisplay display = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return std::nullopt;

  std::optional<std::string> renderer;
  const EGLint config_attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
  const EGLint context_attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  if (eglBindAPI(EGL_OPENGL_ES_API) && eglChooseConfig(display, config_attributes, &config, 1, &configs) &&
      configs > 0) {
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, context_attributes);
    if (context != EGL_NO_CONTEXT) {
      // The context is made current with no surfaces at all, which the surfaceless platform
      // allows.
      if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        using GetString = const unsigned char* (*)(unsigned int);
        constexpr unsigned int kGlRenderer = 0x1F01;
        auto get_string = reinterpret_cast<GetString>(eglGetProcAddress("glGetString"));
        const unsigned char* name = get_string ? get_string(kGlRenderer) : nullptr;
        if (name) renderer = reinterpret_cast<const char*>(name);
        // The context is unbound before it is destroyed. eglTerminate and eglReleaseThread then
        // free the display and this thread's EGL state.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      }
      eglDestroyContext(display, context);
    }
  }
  eglTerminate(display);
  eglReleaseThread();
  return renderer;
}

}  // namespace

GraphicsProbe probe_graphics() {
  GraphicsProbe probe;
  probe.render_node_openable = render_node_openable();
  // The EGL probe runs only when some render node opened; otherwise `gl_renderer` stays empty.
  if (probe.render_node_openable) probe.gl_renderer = headless_gl_renderer();
  return probe;
}

void choose_web_renderer() {
  // The probe is passed as a function, not a result, so whether it runs at all is left to
  // dmabuf_renderer_setting.
  if (auto value = dmabuf_renderer_setting(std::getenv(kDisableDmabufRendererVariable), probe_graphics)) {
    ::setenv(kDisableDmabufRendererVariable, value->c_str(), /*overwrite=*/0);
  }
}

}  // namespace brindlework
