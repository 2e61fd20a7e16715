/*
 * dmabuf_renderer_setting probes only when the variable is unset and passes the probe to
 * needs_software_rendering. That check falls back to the renderer-name match only when a render
 * node opened and a GL renderer was read.
 */
#include "lib/web_renderer_choice.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace brindlework {

bool is_software_gl_renderer(std::string_view renderer) {
  std::string lower(renderer);
  // Matching a lowercased copy ignores case: "LLVMpipe (LLVM 15)" still contains "llvmpipe",
  // wherever it appears in the string.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  static constexpr std::array<std::string_view, 5> kSoftware = {"llvmpipe", "softpipe", "swrast", "software rasterizer",
                                                                "lavapipe"};
  return std::any_of(kSoftware.begin(), kSoftware.end(),
                     [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

bool needs_software_rendering(const GraphicsProbe& probe) {
  if (!probe.render_node_openable) return true;
  if (!probe.gl_renderer) return true;
  return is_software_gl_renderer(*probe.gl_renderer);
}

std::optional<std::string> dmabuf_renderer_setting(const char* current, const std::function<GraphicsProbe()>& probe) {
  if (current != nullptr) return std::nullopt;
  // "1" disables the DMA-BUF renderer; with hardware GL the variable stays unset.
  if (needs_software_rendering(probe())) return "1";
  return std::nullopt;
}

}  // namespace brindlework
