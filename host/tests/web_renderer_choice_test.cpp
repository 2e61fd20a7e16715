/*
 * Tests how the web renderer is chosen. `needs_software_rendering` judges a graphics probe result,
 * and `dmabuf_renderer_setting` decides whether to set a value, probing the GPU only when the
 * environment leaves it unset.
 */
#include "lib/web_renderer_choice.hpp"

#include <gtest/gtest.h>

namespace brindlework {
namespace {

TEST(WebRendererChoice, SoftwareDrawingWhereThereIsNoUsableGpu) {
  struct Case {
    const char* label;
    GraphicsProbe probe;
    bool software;
  };
  // Software rendering is chosen when no render node opens, when there is no GL context, or when
  // the renderer string names a software rasterizer. A virtual GPU that passes 3D through counts
  // as a GPU.
  const Case cases[] = {
      {"no render node opens", {false, std::nullopt}, true},
      {"a render node but no GL context", {true, std::nullopt}, true},
      {"Mesa's llvmpipe", {true, "llvmpipe (LLVM 15.0.6, 256 bits)"}, true},
      {"softpipe", {true, "softpipe"}, true},
      {"the classic software rasterizer", {true, "Software Rasterizer"}, true},
      {"an Intel GPU", {true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"}, false},
      {"an AMD GPU", {true, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)"}, false},
      {"a virtual GPU with 3D", {true, "virgl (Mesa Intel(R) UHD Graphics 620)"}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(needs_software_rendering(c.probe), c.software) << c.label;
}

TEST(WebRendererChoice, AValueInTheEnvironmentWinsWithoutProbing) {
  int probes = 0;
  // Each probe lambda increments `probes`, so the test can check that the environment value
  // short-circuits probing.
  auto no_gpu = [&] {
    ++probes;
    return GraphicsProbe{false, std::nullopt};
  };
  auto gpu = [&] {
    ++probes;
    return GraphicsProbe{true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"};
  };
  // Any value that is present, including "" and "0", is kept as it is: the result is `nullopt` and
  // no probe runs.
  EXPECT_EQ(dmabuf_renderer_setting("0", no_gpu), std::nullopt);
  EXPECT_EQ(dmabuf_renderer_setting("", no_gpu), std::nullopt);
  EXPECT_EQ(dmabuf_renderer_setting("1", gpu), std::nullopt);
  EXPECT_EQ(probes, 0);

  // Only an unset variable leads to a probe. "1" comes back when the probe finds no usable GPU,
  // and `nullopt` when it finds one.
  EXPECT_EQ(dmabuf_renderer_setting(nullptr, no_gpu), "1");
  EXPECT_EQ(dmabuf_renderer_setting(nullptr, gpu), std::nullopt);
  EXPECT_EQ(probes, 2);
}

}  // namespace
}  // namespace brindlework
