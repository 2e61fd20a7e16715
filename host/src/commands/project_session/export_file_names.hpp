#pragma once

#include <string_view>

#include "lib/command_error.hpp"

namespace brindlework {

// The part of the last path component after its last "."; empty when there is no such dot or the
// only dot starts the component (".png" has no extension).
std::string_view file_extension(std::string_view path);

// The extension is png, jpg or jpeg in any ASCII letter case.
bool has_export_image_extension(std::string_view path);

// A page image inside an export zip: a plain file name ending in .png, .jpg or .jpeg (any letter case).
// Failures are invalid input naming the name as sent.
Status check_export_file_name(std::string_view name);

}  // namespace brindlework
