// libFuzzer target: a "project.json" from an archive, through strict parsing, the shape check and,
// when it passes, the text written back on save. A small bound on values, so that inputs of fuzzing
// size reach it: the bounded read refuses exactly the documents that hold more, and what saving
// under the bound accepts reads back under it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "commands/project_read/project_json.hpp"
#include "commands/project_session/write_sessions.hpp"
#include "lib/invocation.hpp"
#include "lib/strict_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  brindlework::ArchiveLimits limits;
  limits.max_project_json_values = 64;
  const brindlework::JsonValueBound bound{limits.max_project_json_values,
                                          brindlework::project_json_too_many_values(limits.max_project_json_values)};
  auto project = brindlework::parse_strict_json(text);
  auto bounded = brindlework::parse_strict_json(text, bound);
  if (!project) {
    if (bounded) __builtin_trap();
    (void)brindlework::encode_json(nlohmann::json(project.error().text()));
    return 0;
  }
  const bool within_bound = brindlework::json_value_count(*project) <= limits.max_project_json_values;
  if (bool(bounded) != within_bound || (bounded && *bounded != *project)) __builtin_trap();
  auto version = brindlework::validate_project_json(*project);
  if (!version) return 0;
  (void)brindlework::encode_json(*project);
  auto normalized = brindlework::normalize_project_json(*project, limits);
  if (normalized) {
    // What is saved must read back as the same document.
    auto reread = brindlework::parse_strict_json(*normalized, bound);
    if (!reread || *reread != *project) __builtin_trap();
  }
  return 0;
}
