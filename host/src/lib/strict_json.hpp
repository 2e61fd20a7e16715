#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/command_error.hpp"

namespace brindlework {

// Deepest nesting accepted. Serialising and comparing JSON values recurses, so an absurdly deep
// document from a hostile file would otherwise overflow a worker's stack.
inline constexpr std::size_t kMaxJsonDepth = 512;

// A bound on how many values one document may hold: every scalar, array and object, the root
// included (keys are not values; each belongs to the value after it). A value costs the parsed tree
// 16 to some 160 bytes whatever its text, so a text of tiny values ("[0,0,...]", "[{},{},...]") costs
// ten to thirty times its size; the bound caps that cost whatever the text's size.
struct JsonValueBound {
  std::uint64_t max_values;
  CommandError refusal;  // answered, unchanged, for a document holding more
};

// Parses exactly one JSON value (white space around it allowed). Refused, as a Json error: invalid
// UTF-8, a key repeated within one object at any depth (named with the line and column where the
// repeat begins), nesting deeper than kMaxJsonDepth, and anything after the value. Never throws; time
// and memory grow linearly with the text. With a bound, reading stops at the first value past it.
Result<nlohmann::json> parse_strict_json(std::string_view text);
Result<nlohmann::json> parse_strict_json(std::string_view text, const JsonValueBound& bound);

// The same reader for a command call's arguments: one JSON value nested at most `max_depth` levels
// (a repeated key keeps its last value, as the bridge always had it). Refused as a Json error.
Result<nlohmann::json> parse_json_within_depth(std::string_view text, std::size_t max_depth);

// How deeply arrays and objects nest in `value` (a scalar is 0, `[]` and `[1]` are 1), counted the
// way the readers above count it. Walks without recursion, so any value can be measured.
std::size_t json_nesting_depth(const nlohmann::json& value);

// How many values `value` holds, counted as JsonValueBound counts them (a scalar is 1, `[]` is 1,
// `{"a":[1]}` is 3). Walks without recursion.
std::uint64_t json_value_count(const nlohmann::json& value);

// The refusal of a value nested deeper than kMaxJsonDepth, as the readers word it.
CommandError nesting_too_deep();

// How an error names a JSON value of an unexpected type: null, boolean `true`, integer `3`,
// floating point `1.5`, string "x", sequence, map.
std::string describe_json_value(const nlohmann::json& value);

// Typed reads of one member of a JSON object. Each answers nothing when `object` is not an object,
// the key is absent, or the value has another type.
const nlohmann::json* find_member(const nlohmann::json& object, std::string_view key);
// A non-negative integer written as an integer: 3 (and -0) pass; 3.0, -1, "3" and values beyond 64 bits fail.
std::optional<std::uint64_t> unsigned_member(const nlohmann::json& object, std::string_view key);
std::optional<std::string> string_member(const nlohmann::json& object, std::string_view key);
const nlohmann::json* array_member(const nlohmann::json& object, std::string_view key);
const nlohmann::json* object_member(const nlohmann::json& object, std::string_view key);

}  // namespace brindlework
