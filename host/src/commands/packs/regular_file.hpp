#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <variant>

#include "lib/command_error.hpp"

namespace brindlework {

// Why a bounded read of a regular file gave no content.
enum class RegularFileRefusal { NotRegular, TooLarge };

// Reads a file that must be a regular file (links followed) of at most `limit` bytes. A FIFO or device
// is refused before a byte is read, and the read stops one byte past the limit, so a hand-placed file
// can neither block nor flood the main thread. Open and system failures are Io errors.
using RegularFileContent = std::variant<std::string, RegularFileRefusal>;
Result<RegularFileContent> read_regular_file(const std::filesystem::path& path, std::size_t limit);

}  // namespace brindlework
