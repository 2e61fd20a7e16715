#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "lib/command_error.hpp"
#include "lib/invocation.hpp"

namespace brindlework {

// One file of the interface bundle, stored Brotli-compressed inside the executable.
struct EmbeddedFile {
  std::string_view path;  // begins with "/"
  const unsigned char* compressed;
  std::size_t compressed_size;
  std::size_t size;
};

// The table generated at build time from the interface bundle (linked into the program only).
std::span<const EmbeddedFile> embedded_interface_files();

// Resolves a request path: one leading "/" removed, "" meaning index.html; then the path itself,
// path + ".html", path + "/index.html", and finally index.html. Nothing when none is held.
const EmbeddedFile* resolve_embedded_path(std::span<const EmbeddedFile> table, std::string_view request_path);

// Content type by extension, from our own table (module scripts need a JavaScript type, wasm its own).
std::string content_type_for(std::string_view path);

Result<Bytes> decompress_embedded(const EmbeddedFile& file);

}  // namespace brindlework
