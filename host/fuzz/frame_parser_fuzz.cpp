// libFuzzer target: the binary frame parser over arbitrary request bodies.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "commands/project_session/binary_frame.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  auto frame = brindlework::parse_binary_frame(body);
  if (!frame) return 0;
  // Every payload must lie inside the body: touching each byte lets the address sanitizer check it.
  std::size_t total = 0;
  unsigned checksum = 0;
  for (const auto& entry : frame->entries) {
    total += entry.payload.size();
    for (char c : entry.payload) checksum += static_cast<unsigned char>(c);
  }
  if (total > size) __builtin_trap();
  (void)checksum;
  return 0;
}
