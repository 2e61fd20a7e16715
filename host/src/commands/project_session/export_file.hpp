#pragma once

#include <string_view>

#include "lib/command_error.hpp"

namespace brindlework {

// One exported page image. `frame` is the raw request body: a binary frame whose header holds the
// destination `path` and which carries exactly one entry (its name is not examined). The image goes to
// a temporary file beside the destination that replaces it only once complete and on disk, so a
// failed export leaves an earlier file as it was.
Status write_export_file(std::string_view frame);

}  // namespace brindlework
