// libFuzzer target: a "project.json" from an archive, through strict parsing, the shape check and,
// when it passes, the text written back on save.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "commands/project_read/project_json.hpp"
#include "commands/project_session/write_sessions.hpp"
#include "lib/invocation.hpp"
#include "lib/strict_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto project = brindlework::parse_strict_json(text);
  if (!project) {
    (void)brindlework::encode_json(nlohmann::json(project.error().text()));
    return 0;
  }
  auto version = brindlework::validate_project_json(*project);
  if (!version) return 0;
  (void)brindlework::encode_json(*project);
  auto normalized = brindlework::normalize_project_json(*project);
  if (normalized) {
    // What is saved must read back as the same document.
    auto reread = brindlework::parse_strict_json(*normalized);
    if (!reread || *reread != *project) __builtin_trap();
  }
  return 0;
}
