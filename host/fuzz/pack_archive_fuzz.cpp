// libFuzzer target: arbitrary bytes read as a pack archive held in memory, with the archive's own
// limits. Artwork of a pack that is read must come back as text the SVG checker passes unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "commands/packs/archive/pack_archive.hpp"
#include "commands/packs/pack_manifest.hpp"
#include "commands/svg/svg_sanitizer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto pack = brindlework::read_pack_archive_bytes(std::string(reinterpret_cast<const char*>(data), size));
  if (!pack) return 0;
  for (const auto& slot : brindlework::manifest_assets(pack->manifest)) {
    for (const auto& file : pack->files) {
      if (file.path != slot.asset.file && file.path != slot.asset.file_horizontal) continue;
      auto again = brindlework::sanitize_svg(file.bytes);
      const auto* text = std::get_if<std::string>(&again);
      if (!text || *text != file.bytes) __builtin_trap();
    }
  }
  return 0;
}
