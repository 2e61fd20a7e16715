#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/command_error.hpp"

namespace brindlework {

// One payload of a frame: a view into the request body, which must outlive it.
struct FrameEntry {
  std::string path;
  std::string_view payload;
};

// The request body of append_archive_entry and write_export_file: "TVK1", a 32-bit little-endian
// header length N, N bytes of JSON header, then the payloads back to back in the header's order.
struct BinaryFrame {
  nlohmann::json header;  // the caller's keys (`session`, `path`) stay here beside `entries`
  std::vector<FrameEntry> entries;
};

// Failures are invalid input "project frame ..." (not a frame, truncated, manifest lacks entries,
// trailing bytes), except a header that is not strict JSON, which is a Json error.
Result<BinaryFrame> parse_binary_frame(std::string_view body);

}  // namespace brindlework
