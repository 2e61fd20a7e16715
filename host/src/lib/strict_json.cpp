#include "lib/strict_json.hpp"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "lib/utf8.hpp"

namespace brindlework {

namespace {

using json = nlohmann::json;

// nlohmann prefixes its messages with "[json.exception.parse_error.101] "; the page sees our own
// prefix. The token it quotes after "last read: " can be a whole huge string, so it is clipped.
std::string library_message(const std::exception& error) {
  std::string message = error.what();
  if (message.rfind("[json.exception.", 0) == 0) {
    auto close = message.find("] ");
    if (close != std::string::npos) message.erase(0, close + 2);
  }
  constexpr std::string_view kLastRead = "last read: '";
  if (auto token = message.find(kLastRead); token != std::string::npos) {
    const std::size_t from = token + kLastRead.size();
    const std::size_t quote_end = message.size() > from && message.back() == '\'' ? message.size() - 1 : message.size();
    message = message.substr(0, from) + clip_for_message(std::string_view(message).substr(from, quote_end - from)) +
              message.substr(quote_end);
  }
  return message;
}

// Keys may hold any UTF-8; a message naming one stays readable without escaping the whole key.
std::string quoted_key(const std::string& key) { return json(clip_for_message(key)).dump(); }

// Where the `ordinal`-th object key (from 0, in document order) begins, as " at line L column C"
// (column in bytes, both from 1). The text up to that key has already been parsed, so the scan only
// has to tell keys from string values: a key is a string followed by ':'.
std::string key_position(std::string_view text, std::size_t ordinal) {
  std::size_t keys_seen = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '"') continue;
    const std::size_t start = at;
    for (++at; at < text.size() && text[at] != '"'; ++at) {
      if (text[at] == '\\') ++at;
    }
    std::size_t next = at + 1;
    while (next < text.size() &&
           (text[next] == ' ' || text[next] == '\t' || text[next] == '\n' || text[next] == '\r')) {
      ++next;
    }
    if (next >= text.size() || text[next] != ':') continue;
    if (keys_seen++ != ordinal) continue;
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < start; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    return " at line " + std::to_string(line) + " column " + std::to_string(column);
  }
  return {};
}

// Builds the value event by event (nlohmann's SAX interface), so each byte of the text is looked at
// once: the parser's callback interface re-scans an object's members whenever one closes, which
// made reading quadratic in the number of objects. A repeated key is found in the object being built.
class DomBuilder {
 public:
  DomBuilder(std::string_view text, json& root, bool refuse_duplicate_keys, std::size_t max_depth,
             const JsonValueBound* value_bound)
      : text_(text),
        root_(root),
        refuse_duplicate_keys_(refuse_duplicate_keys),
        max_depth_(max_depth),
        value_bound_(value_bound) {}

  const std::optional<CommandError>& refusal() const { return refusal_; }

  bool null() { return add(nullptr); }
  bool boolean(bool value) { return add(value); }
  bool number_integer(json::number_integer_t value) { return add(value); }
  bool number_unsigned(json::number_unsigned_t value) { return add(value); }
  bool number_float(json::number_float_t value, const json::string_t&) { return add(value); }
  bool string(json::string_t& value) { return add(std::move(value)); }
  bool binary(json::binary_t& value) { return add(std::move(value)); }

  bool start_object(std::size_t) { return open(json::value_t::object); }
  bool start_array(std::size_t) { return open(json::value_t::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(json::string_t& key) {
    auto& members = open_.back()->get_ref<json::object_t&>();
    auto [member, inserted] = members.try_emplace(key);
    if (!inserted) {
      if (refuse_duplicate_keys_) {
        return refuse(CommandError::json("duplicate key " + quoted_key(key) + key_position(text_, keys_read_)));
      }
      member->second = nullptr;  // the last one wins
    }
    member_ = &member->second;
    ++keys_read_;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    return refuse(CommandError::json(library_message(error)));
  }

 private:
  bool refuse(CommandError error) {
    refusal_ = std::move(error);
    return false;
  }

  // Counted before the value is made, so the tree never holds more than the bound.
  bool count_value() {
    if (!value_bound_ || ++values_read_ <= value_bound_->max_values) return true;
    return refuse(value_bound_->refusal);
  }

  // Places a new value in the open array, under the key just read, or as the root.
  template <typename Value>
  json* place(Value&& value) {
    if (open_.empty()) {
      root_ = json(std::forward<Value>(value));
      return &root_;
    }
    json& container = *open_.back();
    if (container.is_array()) {
      auto& elements = container.get_ref<json::array_t&>();
      elements.emplace_back(std::forward<Value>(value));
      return &elements.back();
    }
    *member_ = json(std::forward<Value>(value));
    return member_;
  }

  template <typename Value>
  bool add(Value&& value) {
    if (!count_value()) return false;
    place(std::forward<Value>(value));
    return true;
  }

  bool open(json::value_t type) {
    if (open_.size() + 1 > max_depth_) return refuse(nesting_too_deep());
    if (!count_value()) return false;
    open_.push_back(place(type));
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  std::string_view text_;
  json& root_;
  const bool refuse_duplicate_keys_;
  const std::size_t max_depth_;
  const JsonValueBound* const value_bound_;  // none: any number of values
  std::vector<json*> open_;                  // the arrays and objects not yet closed, innermost last
  json* member_ = nullptr;                   // where the value after the last key goes
  std::size_t keys_read_ = 0;                // in document order, to tell where a repeated key stands
  std::uint64_t values_read_ = 0;
  std::optional<CommandError> refusal_;
};

Result<json> parse_with(std::string_view text, bool refuse_duplicate_keys, std::size_t max_depth,
                        const JsonValueBound* value_bound = nullptr) {
  json root;
  DomBuilder builder(text, root, refuse_duplicate_keys, max_depth, value_bound);
  try {
    const bool parsed = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json,
                                        /*strict=*/true, /*ignore_comments=*/false);
    if (!parsed) return builder.refusal().value_or(CommandError::json("the JSON text could not be read"));
  } catch (const std::exception& error) {
    return CommandError::json(library_message(error));
  }
  return root;
}

Result<json> strict(std::string_view text, const JsonValueBound* value_bound) {
  // Checked up front so that no message (which may quote the offending bytes) carries invalid UTF-8.
  if (!is_valid_utf8(text)) return CommandError::json("invalid UTF-8 in JSON text");
  return parse_with(text, /*refuse_duplicate_keys=*/true, kMaxJsonDepth, value_bound);
}

}  // namespace

CommandError nesting_too_deep() {
  return CommandError::json("nesting is deeper than " + std::to_string(kMaxJsonDepth) + " levels");
}

Result<json> parse_strict_json(std::string_view text) { return strict(text, nullptr); }

Result<json> parse_strict_json(std::string_view text, const JsonValueBound& bound) { return strict(text, &bound); }

Result<json> parse_json_within_depth(std::string_view text, std::size_t max_depth) {
  return parse_with(text, /*refuse_duplicate_keys=*/false, max_depth);
}

std::size_t json_nesting_depth(const json& value) {
  struct Open {
    const json* container;
    json::const_iterator member;  // the next element or member to look at
  };
  if (!value.is_structured()) return 0;
  std::size_t deepest = 0;
  std::vector<Open> open{{&value, value.cbegin()}};
  while (!open.empty()) {
    deepest = std::max(deepest, open.size());
    Open& top = open.back();
    if (top.member == top.container->cend()) {
      open.pop_back();
      continue;
    }
    const json& child = *top.member;
    ++top.member;
    if (child.is_structured()) open.push_back({&child, child.cbegin()});
  }
  return deepest;
}

std::uint64_t json_value_count(const json& value) {
  std::uint64_t count = 0;
  std::vector<const json*> pending{&value};
  while (!pending.empty()) {
    const json* next = pending.back();
    pending.pop_back();
    ++count;
    if (next->is_structured()) {
      for (const json& child : *next) pending.push_back(&child);
    }
  }
  return count;
}

std::string describe_json_value(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "boolean `" + value.dump() + "`";
    case nlohmann::json::value_t::number_integer: return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float: return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::string:
      return "string " + nlohmann::json(clip_for_message(value.get_ref<const std::string&>()))
                             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case nlohmann::json::value_t::array: return "sequence";
    case nlohmann::json::value_t::object: return "map";
    default: return "value";
  }
}

const nlohmann::json* find_member(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

std::optional<std::uint64_t> unsigned_member(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json* value = find_member(object, key);
  // Parsing keeps a non-negative integer literal as unsigned (fractions and overflowing values become
  // floats); values built in code may hold a non-negative signed integer.
  if (!value) return std::nullopt;
  if (value->is_number_unsigned()) return value->get<std::uint64_t>();
  if (value->is_number_integer() && value->get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(value->get<std::int64_t>());
  }
  return std::nullopt;
}

std::optional<std::string> string_member(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json* value = find_member(object, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

const nlohmann::json* array_member(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json* value = find_member(object, key);
  return value && value->is_array() ? value : nullptr;
}

const nlohmann::json* object_member(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json* value = find_member(object, key);
  return value && value->is_object() ? value : nullptr;
}

}  // namespace brindlework
