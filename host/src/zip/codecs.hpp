#pragma once

#include <cstdint>
#include <string>

#include "lib/command_error.hpp"
#include "zip/entry_stream.hpp"

namespace brindlework::zip {

bool is_supported_method(std::uint16_t method);

struct DecodeJob {
  std::uint16_t method;
  std::uint16_t flags;
  std::uint64_t declared_size;
  const std::string& name;
};

// Decodes one entry's data until its stream ends or `output` is full (the caller's cap). Corrupt or
// truncated data is an io error naming the entry.
Status decode_entry_data(const DecodeJob& job, EntryInput& input, OutputBuffer& output);

}  // namespace brindlework::zip
