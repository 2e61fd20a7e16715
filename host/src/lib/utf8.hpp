#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brindlework {

// Well-formed UTF-8: no overlong forms, no encoded surrogates, nothing past U+10FFFF.
bool is_valid_utf8(std::string_view text);

// How many UTF-16 code units the page counts in valid UTF-8 `text`: one per character, two for a
// character beyond U+FFFF.
std::size_t utf16_unit_count(std::string_view text);

// How many characters an error message quotes of a value it refuses.
inline constexpr std::size_t kMaxQuotedChars = 200;

// `text` itself when it holds at most `max_chars` characters; otherwise its first `max_chars`
// characters followed by "…". The cut never splits a UTF-8 sequence, so a huge refused value costs a
// message of bounded size and the message stays valid UTF-8.
std::string clip_for_message(std::string_view text, std::size_t max_chars = kMaxQuotedChars);

}  // namespace brindlework
