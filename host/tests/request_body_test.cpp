/*
 * Tests how RequestBody collects a request body and how parse_call_arguments bounds argument
 * nesting. The body is filled by asking room() for a span, copying bytes into it and reporting the
 * count to received(); take() then hands over the collected bytes. The stated length given to the
 * constructor only shapes how much is reserved, so bodies longer or shorter than stated still
 * arrive whole. Bodies past the bound are refused with a message.
 */
#include "lib/request_body.hpp"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "lib/command_call.hpp"
#include "lib/strict_json.hpp"

namespace brindlework {
namespace {

// Hands `bytes` to the body in pieces of at most `piece` bytes, as a stream would.
std::optional<std::string> feed(RequestBody& body, const std::string& bytes, std::size_t piece) {
  for (std::size_t at = 0; at < bytes.size();) {
    std::span<char> room = body.room();
    // Each round expects room while bytes remain, since a zero count would leave `at` where it is.
    EXPECT_FALSE(room.empty());
    // The piece is the smallest of three limits; with piece 3 and 11 bytes it feeds 3, 3, 3 and
    // then 2.
    const std::size_t count = std::min({room.size(), piece, bytes.size() - at});
    std::memcpy(room.data(), bytes.data() + at, count);
    at += count;
    // The first refusal ends the feed and is returned, and the remaining bytes are never offered.
    if (auto refused = body.received(count)) return refused;
  }
  return std::nullopt;
}

TEST(RequestBody, AStatedLengthFarBeyondTheBodyReservesAtMostTheLongestLegalBody) {
  RequestBody body(std::uint64_t{4} << 30);  // 4 GiB stated, two bytes sent
  EXPECT_EQ(feed(body, "{}", 64), std::nullopt);
  Bytes taken = body.take();
  EXPECT_EQ(taken, "{}");
  // A 4 GiB stated length must not become a 4 GiB reservation.
  EXPECT_LE(taken.capacity(), kMaxRequestBodySize + 1);
}

TEST(RequestBody, BodiesArriveWholeWhateverTheStatedLength) {
  std::string bytes(10 << 20, '\0');
  // Multiplying by 7 and truncating to char gives varied bytes, so a misplaced or dropped piece
  // shows in the comparison.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  // A stated length of zero, one far too small and one exact must all give the same bytes back.
  for (std::uint64_t stated : {std::uint64_t{0}, std::uint64_t{100}, std::uint64_t{bytes.size()}}) {
    RequestBody body(stated);
    EXPECT_EQ(feed(body, bytes, 65536), std::nullopt) << stated;
    EXPECT_EQ(body.take(), bytes) << stated;
  }
}

TEST(RequestBody, ABodyPastTheBoundIsRefused) {
  // With both arguments at 10, exactly 10 bytes pass and the eleventh byte brings the refusal.
  RequestBody exact(10, 10);
  EXPECT_EQ(feed(exact, std::string(10, 'x'), 3), std::nullopt);
  RequestBody longer(10, 10);
  EXPECT_EQ(feed(longer, std::string(11, 'x'), 3), "the request body is larger than 10 bytes");
}

TEST(CallArguments, NestingIsBoundedAsForProjectFiles) {
  nlohmann::json args;
  const std::string deep = "{\"project\":" + std::string(90'000, '[') + std::string(90'000, ']') + "}";
  EXPECT_EQ(parse_call_arguments("begin_project_write", deep, args),
            "invalid args for command `begin_project_write`: nesting is deeper than 512 levels");

  // A document at the depth a project file may have still fits inside its argument object.
  const std::string at_limit =
      "{\"project\":" + std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']') + "}";
  // The project value is kMaxJsonDepth deep inside the argument object, one level more overall,
  // and is still accepted.
  EXPECT_EQ(parse_call_arguments("begin_project_write", at_limit, args), std::nullopt);
  EXPECT_EQ(json_nesting_depth(args["project"]), kMaxJsonDepth);

  // Empty argument text counts as an empty object rather than an error.
  EXPECT_EQ(parse_call_arguments("read_app_settings", "", args), std::nullopt);
  EXPECT_EQ(args, nlohmann::json::object());
  EXPECT_EQ(parse_call_arguments("read_app_settings", "{nope", args),
            "invalid args for command `read_app_settings`: the arguments are not JSON");
}

}  // namespace
}  // namespace brindlework
