#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brindlework::zip {

bool is_utf8(std::string_view text);

// An entry name as stored, in UTF-8. Flagged names must already be UTF-8 (nullopt otherwise); unflagged
// names are kept when they are valid UTF-8, which is what Unix tools write without setting the flag,
// and otherwise read as CP437, the format's historical code page.
std::optional<std::string> decode_entry_name(std::string_view raw, bool utf8_flag);

}  // namespace brindlework::zip
