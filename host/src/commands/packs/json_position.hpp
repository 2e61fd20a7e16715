#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace brindlework {

struct TextPosition {
  std::size_t line = 1;    // from 1
  std::size_t column = 1;  // from 1, in bytes
};

// Where the value at `path` ("sfx[2].name", "" for the whole document) begins in a JSON text that
// has already been parsed successfully; nothing when the path cannot be followed (an escaped key).
std::optional<TextPosition> locate_json_value(std::string_view text, std::string_view path);

}  // namespace brindlework
