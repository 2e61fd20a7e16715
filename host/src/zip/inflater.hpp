#pragma once

#include <string>

#include "lib/command_error.hpp"
#include "zip/entry_stream.hpp"

namespace brindlework::zip {

// Deflate64 is Deflate with a 64 KiB window, length code 285 carrying 16 extra bits (lengths up to
// 65,538) and distance codes 30 and 31. zlib reads only plain Deflate, so this decoder reads both;
// plain Deflate goes through zlib in the reader and through this decoder only in tests.
enum class DeflateVariant { Deflate, Deflate64 };

// Inflates until the final block ends or `output` is full. Corrupt or truncated data is an io error
// naming `entry_name`.
Status inflate_stream(DeflateVariant variant, EntryInput& input, OutputBuffer& output, const std::string& entry_name);

}  // namespace brindlework::zip
