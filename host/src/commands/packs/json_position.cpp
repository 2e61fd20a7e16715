/*
 * Finds where the value named by a path like "sfx[2].name" begins in JSON text that already
 * parsed, and turns that byte offset into a 1-based line and column. The Scanner only moves
 * forward. locate_json_value takes one path step at a time: member handles a key and element
 * handles an index, and each leaves the scanner at the start of the chosen value. The bytes before
 * the final offset are then counted.
 */
#include "commands/packs/json_position.hpp"

#include <charconv>

namespace brindlework {

namespace {

// A small scanner over text that is known to be valid JSON, so it never has to report errors.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  std::size_t offset() const { return at_; }
  bool done() const { return at_ >= text_.size(); }
  char peek() const { return done() ? '\0' : text_[at_]; }

  void skip_space() {
    while (!done() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++at_;
  }
  // At a '"': returns the raw text between the quotes.
  std::string_view string() {
    // Steps past the opening quote. A backslash advances two bytes so an escaped quote does not
    // end the string. The view keeps escapes undecoded, so a key written with escapes never equals
    // a plain key.
    std::size_t start = ++at_;
    while (!done() && peek() != '"') at_ += peek() == '\\' ? 2 : 1;
    std::string_view raw = text_.substr(start, at_ - start);
    ++at_;
    return raw;
  }
  void skip_value() {
    if (peek() == '"') {
      string();
      return;
    }
    // Numbers, true, false and null end at a separator or white space.
    if (peek() != '{' && peek() != '[') {
      while (!done() && peek() != ',' && peek() != '}' && peek() != ']' && peek() != ' ' && peek() != '\n' &&
             peek() != '\r' && peek() != '\t') {
        ++at_;
      }
      return;
    }
    // Containers: depth counts open brackets. Strings are skipped whole so brackets inside them
    // are not counted, and the loop stops just past the matching close.
    std::size_t depth = 0;
    do {
      char c = peek();
      if (c == '"') {
        string();
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') --depth;
      ++at_;
    } while (depth > 0 && !done());
  }
  // At a '{': moves to the value of `key`.
  bool member(std::string_view key) {
    // Steps past '{' and compares each raw key. On a match the scanner is left at the value, past
    // the ':' and its spaces. It returns false at '}' or when no ',' follows a skipped value.
    ++at_;
    while (true) {
      skip_space();
      if (peek() != '"') return false;
      bool match = string() == key;
      skip_space();
      ++at_;  // ':'
      skip_space();
      if (match) return true;
      skip_value();
      skip_space();
      if (peek() != ',') return false;
      ++at_;
    }
  }
  // At a '[': moves to element `index`.
  bool element(std::size_t index) {
    // For index 2 on "[1, [2,3], 4]" it skips "1" and "[2,3]" and stops at "4".
    ++at_;
    for (std::size_t i = 0;; ++i) {
      skip_space();
      if (peek() == ']') return false;
      if (i == index) return true;
      skip_value();
      skip_space();
      if (peek() != ',') return false;
      ++at_;
    }
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<TextPosition> locate_json_value(std::string_view text, std::string_view path) {
  Scanner scanner(text);
  scanner.skip_space();
  while (!path.empty()) {
    // A '.' separates steps, so "sfx[2].name" becomes key "sfx", index 2, key "name".
    if (path.front() == '.') path.remove_prefix(1);
    if (path.empty()) break;
    if (path.front() == '[') {
      std::size_t index = 0;
      // Reads the digits after '['. The prefix is then cut through the character after them, which
      // drops the ']'.
      auto [end, error] = std::from_chars(path.data() + 1, path.data() + path.size(), index);
      if (error != std::errc() || scanner.peek() != '[' || !scanner.element(index)) return std::nullopt;
      path.remove_prefix(static_cast<std::size_t>(end - path.data()) + 1);
      continue;
    }
    // A key runs to the next '.' or '[', or to the end of the path.
    std::size_t stop = path.find_first_of(".[");
    std::string_view key = path.substr(0, stop);
    if (scanner.peek() != '{' || !scanner.member(key)) return std::nullopt;
    path.remove_prefix(key.size());
  }
  TextPosition position;
  // Columns count bytes, so a three-byte character moves the column by three.
  for (std::size_t i = 0; i < scanner.offset(); ++i) {
    if (text[i] == '\n') {
      ++position.line;
      position.column = 1;
    } else {
      ++position.column;
    }
  }
  return position;
}

}  // namespace brindlework
