#include "lib/strict_json.hpp"

#include <exception>
#include <set>
#include <vector>

#include "lib/utf8.hpp"

namespace brindlework {

namespace {

struct StrictJsonRefusal {
  std::string message;
};

// nlohmann prefixes its messages with "[json.exception.parse_error.101] "; the page sees our own prefix.
std::string library_message(const std::exception& error) {
  std::string message = error.what();
  if (message.rfind("[json.exception.", 0) == 0) {
    auto close = message.find("] ");
    if (close != std::string::npos) message.erase(0, close + 2);
  }
  return message;
}

// Keys may hold any UTF-8; a message naming one stays readable without escaping the whole key.
std::string quoted(const std::string& key) { return nlohmann::json(key).dump(); }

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
    while (next < text.size() && (text[next] == ' ' || text[next] == '\t' || text[next] == '\n' || text[next] == '\r')) {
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

}  // namespace

Result<nlohmann::json> parse_strict_json(std::string_view text) {
  // Checked up front so that no message (which may quote the offending bytes) carries invalid UTF-8.
  if (!is_valid_utf8(text)) return CommandError::json("invalid UTF-8 in JSON text");

  // One set of seen keys per open object; arrays push nothing but count towards the depth.
  std::vector<std::set<std::string>> open_objects;
  std::size_t depth = 0;
  std::size_t keys_read = 0;
  auto check = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) -> bool {
    using Event = nlohmann::json::parse_event_t;
    switch (event) {
      case Event::object_start:
        open_objects.emplace_back();
        [[fallthrough]];
      case Event::array_start:
        if (++depth > kMaxJsonDepth) {
          throw StrictJsonRefusal{"nesting is deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
        }
        break;
      case Event::object_end:
        open_objects.pop_back();
        --depth;
        break;
      case Event::array_end:
        --depth;
        break;
      case Event::key: {
        const auto& key = parsed.get_ref<const std::string&>();
        if (!open_objects.back().insert(key).second) {
          throw StrictJsonRefusal{"duplicate key " + quoted(key) + key_position(text, keys_read)};
        }
        ++keys_read;
        break;
      }
      case Event::value:
        break;
    }
    return true;
  };

  try {
    return nlohmann::json::parse(text.begin(), text.end(), check, /*allow_exceptions=*/true,
                                 /*ignore_comments=*/false);
  } catch (const StrictJsonRefusal& refusal) {
    return CommandError::json(refusal.message);
  } catch (const std::exception& error) {
    return CommandError::json(library_message(error));
  }
}

std::string describe_json_value(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "boolean `" + value.dump() + "`";
    case nlohmann::json::value_t::number_integer: return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float: return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::string: return "string " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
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
