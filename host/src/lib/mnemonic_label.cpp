/*
 * Strips GTK mnemonic markers from a button label. It first removes a trailing bracketed "(_X)"
 * form, then drops single underscores while turning each "__" into one "_".
 */
#include "lib/mnemonic_label.hpp"

namespace brindlework {

std::string label_without_mnemonic(std::string_view label) {
  // "(_S)" or its full-width form "（_S）" at the end, with any space before it.
  for (std::string_view open : {std::string_view("("), std::string_view("\xEF\xBC\x88")}) {
    const auto at = label.rfind(open);
    if (at == std::string_view::npos) continue;
    std::string_view rest = label.substr(at + open.size());
    // The close bracket must end the string after exactly one byte of key, so a multi-byte key, or
    // any text after the bracket, leaves the label as it was.
    if (rest.size() >= 3 && rest[0] == '_' && (rest.substr(2) == ")" || rest.substr(2) == "\xEF\xBC\x89")) {
      label = label.substr(0, at);
      while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
      break;
    }
  }
  std::string text;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] != '_') {
      text += label[i];
    } else if (i + 1 < label.size() && label[i + 1] == '_') {
      text += '_';
      ++i;
    }
  }
  return text;
}

}  // namespace brindlework
