// libFuzzer target: a "pack.json" through the strict JSON reader, the manifest reader and the
// manifest's validation; a manifest that passes must read back the same from what the host writes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "commands/packs/manifest_validation.hpp"
#include "commands/packs/pack_manifest.hpp"
#include "lib/invocation.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto manifest = brindlework::parse_pack_manifest(text);
  if (!manifest) {
    (void)brindlework::encode_json(nlohmann::json(manifest.error().text()));
    return 0;
  }
  auto valid = brindlework::validate_manifest(*manifest, manifest->id);
  if (!valid) {
    (void)brindlework::encode_json(nlohmann::json(valid.error().text()));
    return 0;
  }
  const std::string written = brindlework::manifest_to_json(*manifest).dump();
  auto reread = brindlework::parse_pack_manifest(written);
  if (!reread || brindlework::manifest_to_json(*reread).dump() != written) __builtin_trap();
  return 0;
}
