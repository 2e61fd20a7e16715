/*
 * Turns a CommandError into the text the page receives by putting a fixed prefix for its kind in
 * front of the detail.
 */
#include "lib/command_error.hpp"

namespace brindlework {

std::string CommandError::text() const {
  const char* prefix = "";
  switch (kind) {
    case ErrorKind::InvalidInput: prefix = "invalid input: "; break;
    case ErrorKind::InvalidArchive: prefix = "invalid archive: "; break;
    case ErrorKind::UnsupportedFormat: prefix = "unsupported format: "; break;
    case ErrorKind::Io: prefix = "I/O error: "; break;
    case ErrorKind::Json: prefix = "JSON error: "; break;
    case ErrorKind::Zip: prefix = "zip error: "; break;
    case ErrorKind::Font: prefix = "font error: "; break;
  }
  // For example, kind Zip with detail "bad header" gives "zip error: bad header".
  return prefix + detail;
}

}  // namespace brindlework
