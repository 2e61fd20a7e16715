#pragma once

#include <string_view>

#include "lib/command_error.hpp"

namespace brindlework {

// A path made only of plain names joined by single "/": non-empty, no "\", no leading "/", no empty,
// "." or ".." component, no NUL byte and no drive-letter first component ("C:", "c:name"), so it can
// never leave the folder it is resolved against on any platform. Archive entries and pack files use it.
bool is_safe_relative_path(std::string_view path);

// The rule for names of entries inside a project or export archive. Stricter than nothing, looser
// than is_safe_relative_path in one way: repeated "/" and "." components after the first, and a
// trailing "/" (folder entries), are absorbed as path parsing would, so "pages//a.png",
// "pages/./a.png" and "pages/" pass. Failure: invalid archive "unsafe entry path: {name}".
Status check_entry_path(std::string_view name);

}  // namespace brindlework
