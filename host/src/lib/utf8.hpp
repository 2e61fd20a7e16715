#pragma once

#include <string_view>

namespace brindlework {

// Well-formed UTF-8: no overlong forms, no encoded surrogates, nothing past U+10FFFF.
bool is_valid_utf8(std::string_view text);

}  // namespace brindlework
