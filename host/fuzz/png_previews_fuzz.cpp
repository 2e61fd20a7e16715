// libFuzzer target: the PNG preview maker over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "commands/previews/png_previews.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto made = brindlework::make_png_previews(bytes, {128, 256});
  if (!made) return 0;
  // Each preview made must be a PNG the maker reads back at its step.
  for (const auto& preview : made->previews) {
    auto again = brindlework::read_png_scaled(preview.png, preview.step);
    if (!again) __builtin_trap();
  }
  return 0;
}
