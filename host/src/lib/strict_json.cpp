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

// Builds the value event by event (nlohmann's SAX interface), so each byte of the text is looked at
// once: the parser's callback interface re-scans an object's members whenever one closes, which
// made reading quadratic in the number of objects. A repeated key is found in the object being built.
class DomBuilder {
 public:
  DomBuilder(json& root, bool refuse_duplicate_keys, std::size_t max_depth)
      : root_(root), refuse_duplicate_keys_(refuse_duplicate_keys), max_depth_(max_depth) {}

  const std::optional<std::string>& refusal() const { return refusal_; }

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
      if (refuse_duplicate_keys_) return refuse("duplicate key " + quoted_key(key));
      member->second = nullptr;  // the last one wins
    }
    member_ = &member->second;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    refusal_ = library_message(error);
    return false;
  }

 private:
  bool refuse(std::string message) {
    refusal_ = std::move(message);
    return false;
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
    place(std::forward<Value>(value));
    return true;
  }

  bool open(json::value_t type) {
    if (open_.size() + 1 > max_depth_) return refuse(nesting_too_deep().detail);
    open_.push_back(place(type));
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  json& root_;
  const bool refuse_duplicate_keys_;
  const std::size_t max_depth_;
  std::vector<json*> open_;  // the arrays and objects not yet closed, innermost last
  json* member_ = nullptr;   // where the value after the last key goes
  std::optional<std::string> refusal_;
};

Result<json> parse_with(std::string_view text, bool refuse_duplicate_keys, std::size_t max_depth) {
  json root;
  DomBuilder builder(root, refuse_duplicate_keys, max_depth);
  try {
    const bool parsed = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json,
                                        /*strict=*/true, /*ignore_comments=*/false);
    if (!parsed) return CommandError::json(builder.refusal().value_or("the JSON text could not be read"));
  } catch (const std::exception& error) {
    return CommandError::json(library_message(error));
  }
  return root;
}

}  // namespace

CommandError nesting_too_deep() {
  return CommandError::json("nesting is deeper than " + std::to_string(kMaxJsonDepth) + " levels");
}

Result<json> parse_strict_json(std::string_view text) {
  // Checked up front so that no message (which may quote the offending bytes) carries invalid UTF-8.
  if (!is_valid_utf8(text)) return CommandError::json("invalid UTF-8 in JSON text");
  return parse_with(text, /*refuse_duplicate_keys=*/true, kMaxJsonDepth);
}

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
