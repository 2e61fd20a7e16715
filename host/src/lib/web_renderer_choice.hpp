#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brindlework {

// The environment variable through which WebKitGTK gives up its DMA-BUF renderer and draws in software.
inline constexpr const char* kDisableDmabufRendererVariable = "WEBKIT_DISABLE_DMABUF_RENDERER";

// What the machine offers for hardware drawing, as far as it matters to the web view.
struct GraphicsProbe {
  bool render_node_openable = false;       // some /dev/dri/renderD* opens for reading and writing
  std::optional<std::string> gl_renderer;  // GL_RENDERER of a context made on it; nothing when none could be made
};

// Mesa's and others' renderers that draw on the CPU ("llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", ...).
bool is_software_gl_renderer(std::string_view renderer);

// Without a GPU the DMA-BUF renderer draws through software GL: older WebKitGTK releases then showed a
// new frame only every second or two, and where frames do come, canvas reads and the first start are
// slower than drawing in software. True when no render node opens, no GL context can be made, or GL is
// software.
bool needs_software_rendering(const GraphicsProbe& probe);

// The value to give WEBKIT_DISABLE_DMABUF_RENDERER, or nothing to leave the environment alone. A value the
// user set (`current`, even an empty one) always wins, and the machine is then not probed at all.
std::optional<std::string> dmabuf_renderer_setting(const char* current, const std::function<GraphicsProbe()>& probe);

}  // namespace brindlework
