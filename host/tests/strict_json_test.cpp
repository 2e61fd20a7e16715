/*
 * Tests the strict JSON reader and its helpers. parse_strict_json accepts exactly one JSON value.
 * It refuses duplicate keys within one object, invalid UTF-8, comments, trailing text and nesting
 * past kMaxJsonDepth. It reports an ErrorKind::Json error whose detail carries no library
 * exception prefix. An optional value bound ends reading with a caller-supplied error instead. The
 * tests also cover parse_json_within_depth, which keeps only the depth rule, the typed member
 * accessors, and the depth and value counters.
 */
#include "lib/strict_json.hpp"

#include <string>

#include <gtest/gtest.h>

namespace brindlework {
namespace {

TEST(StrictJson, AcceptsOneValueWithSurroundingWhiteSpace) {
  // White space of several kinds before and after the single value is allowed.
  auto parsed = parse_strict_json(" \n{\"a\": [1, {\"b\": \"\xE3\x81\x82\"}], \"c\": null}\t ");
  ASSERT_TRUE(parsed) << parsed.error().text();
  EXPECT_EQ((*parsed)["a"][1]["b"], "\xE3\x81\x82");
  EXPECT_TRUE((*parsed)["c"].is_null());
}

TEST(StrictJson, SameKeyInSiblingObjectsIsNotADuplicate) {
  // The key "id" appears in two array elements and in the root; duplicates are judged only within
  // one object.
  auto parsed = parse_strict_json(R"({"pages":[{"id":"a"},{"id":"b"}],"id":"root"})");
  ASSERT_TRUE(parsed) << parsed.error().text();
  EXPECT_EQ((*parsed)["pages"][1]["id"], "b");
}

TEST(StrictJson, RefusedTexts) {
  struct Case {
    const char* name;
    std::string text;
    const char* message_part;
  };
  const Case cases[] = {
      {"empty", "", "unexpected end of input"},
      {"blank", "  \n", "unexpected end of input"},
      {"top-level duplicate", R"({"a":1,"a":2})", "duplicate key \"a\""},
      {"nested duplicate", R"({"x":[{"k":1,"j":2,"k":3}]})", "duplicate key \"k\""},
      {"duplicate after nested object", R"({"a":{"a":1},"a":2})", "duplicate key \"a\""},
      {"trailing garbage", R"({"a":1} x)", "parse error"},
      {"two values", "1 2", "parse error"},
      {"invalid UTF-8 in a string", "\"\xFF\"", "invalid UTF-8"},
      {"truncated UTF-8 sequence", "\"\xE3\x81\"", "invalid UTF-8"},
      {"comment", "{/*x*/}", "parse error"},
      {"too deep", std::string(kMaxJsonDepth + 1, '['), "nesting is deeper than"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_strict_json(c.text);
    ASSERT_FALSE(parsed) << c.name;
    EXPECT_EQ(parsed.error().kind, ErrorKind::Json) << c.name;
    EXPECT_NE(parsed.error().detail.find(c.message_part), std::string::npos) << c.name << ": " << parsed.error().detail;
    // The detail must not contain the JSON library's own exception prefix.
    EXPECT_EQ(parsed.error().detail.find("[json.exception"), std::string::npos) << c.name;
  }
}

TEST(StrictJson, RepeatedKeyNamesWhereTheRepeatBegins) {
  struct Case {
    const char* text;
    const char* detail;
  };
  const Case cases[] = {
      {R"({"a":1,"a":2})", "duplicate key \"a\" at line 1 column 8"},
      // Keys inside strings, escaped quotes and values that look like keys do not throw the count off.
      {"{\n  \"x\": \"k:\\\"\",\n  \"list\": [{\"k\": 1}, {\"k\": \"a\", \"k\": 2}]\n}",
       "duplicate key \"k\" at line 3 column 33"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_strict_json(c.text);
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error().detail, c.detail);
  }
}

TEST(StrictJson, DepthAtTheLimitIsAccepted) {
  // Exactly kMaxJsonDepth levels are accepted; the "too deep" case above shows one more is
  // refused.
  std::string text = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
  EXPECT_TRUE(parse_strict_json(text));
}

TEST(StrictJson, UnsignedMemberTakesOnlyIntegerLiterals) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> expected;
  };
  // Only non-negative integer literals that fit in 64 bits qualify. The largest uint64 passes and
  // one more fails. 3.0, strings, booleans, a missing key and a non-object root all give nullopt,
  // while -0 reads as 0.
  const Case cases[] = {
      {R"({"n":3})", 3},
      {R"({"n":0})", 0},
      {R"({"n":18446744073709551615})", 18446744073709551615ull},
      {R"({"n":18446744073709551616})", std::nullopt},
      {R"({"n":3.0})", std::nullopt},
      {R"({"n":-1})", std::nullopt},
      {R"({"n":-0})", 0},
      {R"({"n":"3"})", std::nullopt},
      {R"({"n":true})", std::nullopt},
      {R"({"m":3})", std::nullopt},
      {R"([3])", std::nullopt},
  };
  for (const auto& c : cases) {
    auto parsed = parse_strict_json(c.text);
    // Every text is valid JSON, so any nullopt comes from unsigned_member and not from parsing.
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(unsigned_member(*parsed, "n"), c.expected) << c.text;
  }
}

TEST(StrictJson, TypedMembers) {
  auto parsed = parse_strict_json(R"({"s":"x","a":[],"o":{},"n":1})");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(string_member(*parsed, "s"), "x");
  // A member of the wrong type gives nullopt or nullptr rather than an error.
  EXPECT_EQ(string_member(*parsed, "n"), std::nullopt);
  EXPECT_NE(array_member(*parsed, "a"), nullptr);
  EXPECT_EQ(array_member(*parsed, "o"), nullptr);
  EXPECT_NE(object_member(*parsed, "o"), nullptr);
  EXPECT_EQ(object_member(*parsed, "a"), nullptr);
  EXPECT_EQ(find_member(nlohmann::json::array(), "s"), nullptr);
  // Values built in code hold signed integers.
  EXPECT_EQ(unsigned_member(nlohmann::json{{"n", 3}}, "n"), 3u);
  // A negative signed value is refused like the negative literal above.
  EXPECT_EQ(unsigned_member(nlohmann::json{{"n", -3}}, "n"), std::nullopt);
}

TEST(StrictJson, ReadsWhatItIsGivenWholeAndInOrder) {
  // Values of every kind at several depths, built through the reader's own events.
  auto parsed = parse_strict_json(R"({"b":[1,-2,3.5,"t",true,null,{"c":[[]],"d":{}}],"a":18446744073709551615})");
  ASSERT_TRUE(parsed) << parsed.error().text();
  // The dump lists "a" before "b" because the library keeps object keys sorted.
  EXPECT_EQ(parsed->dump(), R"({"a":18446744073709551615,"b":[1,-2,3.5,"t",true,null,{"c":[[]],"d":{}}]})");
  // -2 stays a signed integer and the largest uint64 stays unsigned, so number kinds survive the
  // reader.
  EXPECT_TRUE((*parsed)["b"][1].is_number_integer());
  EXPECT_TRUE((*parsed)["a"].is_number_unsigned());
}

TEST(StrictJson, ArgumentsKeepTheDepthLimitButNotTheKeyRule) {
  const std::size_t limit = kMaxJsonDepth + 1;
  // Unlike parse_strict_json, this function takes the depth limit as an argument.
  EXPECT_TRUE(parse_json_within_depth(std::string(limit, '[') + std::string(limit, ']'), limit));
  // 90,000 levels: refused while reading, before anything could copy the value recursively.
  auto deep = parse_json_within_depth(std::string(90'000, '[') + std::string(90'000, ']'), limit);
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error().text(), "JSON error: nesting is deeper than 512 levels");
  auto repeated = parse_json_within_depth(R"({"a":1,"a":{"b":2}})", limit);
  ASSERT_TRUE(repeated);
  // The repeated key is accepted here, and the later value replaces the earlier one.
  EXPECT_EQ(repeated->dump(), R"({"a":{"b":2}})");
  EXPECT_FALSE(parse_json_within_depth("{", limit));
}

TEST(StrictJson, NestingDepthCountsContainers) {
  EXPECT_EQ(json_nesting_depth(nlohmann::json(3)), 0u);
  EXPECT_EQ(json_nesting_depth(nlohmann::json::array()), 1u);
  // The object counts as level 1, "a" as 2, the inner object as 3 and "b" as 4, so the depth is 4.
  // Keys and scalars add nothing.
  EXPECT_EQ(json_nesting_depth(nlohmann::json::parse(R"({"a":[1,{"b":[]}],"c":{}})")), 4u);
  // A value the reader accepts at the limit measures exactly the limit.
  auto at_limit = parse_strict_json(std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']'));
  ASSERT_TRUE(at_limit);
  EXPECT_EQ(json_nesting_depth(*at_limit), kMaxJsonDepth);
}

TEST(StrictJson, AValueBoundCountsEveryValueAndAnswersItsOwnRefusal) {
  // Each text with its values (scalars, arrays and objects, the root included; keys are not values).
  struct Case {
    const char* text;
    std::uint64_t values;
  };
  // In the last case the outer array and [[]] and its [] give 3, the object and the "k" array give
  // 5, and the four scalars bring the total to 9.
  const Case cases[] = {
      {"0", 1},
      {"[]", 1},
      {"[0,0,0,0]", 5},
      {"[{},{},{}]", 4},
      {R"({"a":{},"b":[],"c":"x"})", 4},
      {R"([[[]],{"k":[null,true,1.5,-2]}])", 9},
  };
  const CommandError refusal = CommandError::invalid_archive("too many values for this test");
  for (const auto& c : cases) {
    auto unbounded = parse_strict_json(c.text);
    ASSERT_TRUE(unbounded) << c.text;
    EXPECT_EQ(json_value_count(*unbounded), c.values) << c.text;
    // A bound equal to the count passes, and one less fails with the caller's InvalidArchive
    // refusal instead of a JSON error.
    EXPECT_TRUE(parse_strict_json(c.text, {c.values, refusal})) << c.text;
    auto over = parse_strict_json(c.text, {c.values - 1, refusal});
    ASSERT_FALSE(over) << c.text;
    EXPECT_EQ(over.error().kind, ErrorKind::InvalidArchive) << c.text;
    EXPECT_EQ(over.error().text(), "invalid archive: too many values for this test") << c.text;
  }

  // Reading stops at the first value past the bound, whatever follows: the rest is never looked at.
  EXPECT_EQ(parse_strict_json("[0,0,0,0,0,0,0 garbage", {3, refusal}).error().text(), refusal.text());
  // The other rules still hold under a bound.
  EXPECT_EQ(parse_strict_json(R"({"a":1,"a":2})", {100, refusal}).error().kind, ErrorKind::Json);
  EXPECT_EQ(parse_strict_json("\"\xFF\"", {100, refusal}).error().text(), "JSON error: invalid UTF-8 in JSON text");
}

TEST(StrictJson, MessagesQuoteAtMostTheStartOfAHugeValue) {
  // A key 1 MiB long must not be copied whole into the error text.
  const std::string huge(1 << 20, 'k');
  struct Case {
    const char* name;
    std::string text;
    std::string expected_start;
  };
  const Case cases[] = {
      {"duplicate key", "{\"" + huge + "\":1,\"" + huge + "\":2}",
       "duplicate key \"" + std::string(200, 'k') + "\xE2\x80\xA6\""},
      {"unterminated string", "[\"" + huge, "parse error"},
      {"bad literal", "[" + huge + "]", "parse error"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_strict_json(c.text);
    ASSERT_FALSE(parsed) << c.name;
    EXPECT_LT(parsed.error().detail.size(), 600u) << c.name;
    EXPECT_EQ(parsed.error().detail.rfind(c.expected_start, 0), 0u) << c.name << ": " << parsed.error().detail;
  }
  // describe_json_value applies the same cut to string values.
  EXPECT_EQ(describe_json_value(nlohmann::json(huge)), "string \"" + std::string(200, 'k') + "\xE2\x80\xA6\"");
}

}  // namespace
}  // namespace brindlework
