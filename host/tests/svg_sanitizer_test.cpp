/*
 * Tests sanitize_svg, which returns an SvgCheck holding either the accepted text or an SvgRefusal
 * with a fault and an optional line. Text without a document type comes back byte for byte.
 * Otherwise internal entities are expanded, the declaration is dropped and the output ends in a
 * newline. Size, element count and entity expansion are bounded. External entities are refused,
 * and an outside document type is never loaded. svg_refusal_text turns a refusal into a message
 * naming the kind of file and its path.
 */
#include "commands/svg/svg_sanitizer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "svg_samples.hpp"
#include "test_support.hpp"

namespace brindlework {
namespace {

using test_support::entity_bomb_svg;
using test_support::kIllustratorRootExpanded;
using test_support::kIllustratorSvg;
using test_support::padded_svg;
using test_support::ScratchDir;
using test_support::write_file;

std::string accepted(const SvgCheck& check) {
  if (const auto* text = std::get_if<std::string>(&check)) return *text;
  // Records the failure with the refusal's text but still returns, so the test goes on checking
  // other texts.
  ADD_FAILURE() << "refused: " << svg_refusal_text("svg", std::get<SvgRefusal>(check), "x");
  return "";
}

std::optional<SvgFault> fault_of(const SvgCheck& check) {
  if (const auto* refusal = std::get_if<SvgRefusal>(&check)) return refusal->fault;
  return std::nullopt;
}

TEST(SvgSanitizer, TextWithoutDocumentTypeComesBackUnchanged) {
  const std::string plain =
      "\xEF\xBB\xBF<svg xmlns=\"http://www.w3.org/2000/svg\"><!-- &amp; --><text>&lt;ドン&#x41;</text></svg>\n";
  // Even the leading bytes, comments and character references pass untouched when there is no
  // document type.
  EXPECT_EQ(accepted(sanitize_svg(plain)), plain);
}

TEST(SvgSanitizer, IllustratorNamespaceEntitiesAreExpandedAndTheDeclarationDropped) {
  const std::string text = accepted(sanitize_svg(kIllustratorSvg));
  EXPECT_EQ(text.find("<!DOCTYPE"), std::string::npos);
  EXPECT_EQ(text.find("&ns_"), std::string::npos);
  EXPECT_NE(text.find(kIllustratorRootExpanded), std::string::npos) << text;
  EXPECT_NE(text.find("<path fill=\"#000000\" d=\"M10 10H110V70H10Z\"/>"), std::string::npos) << text;
  // What comes out is checked again as it is, unchanged.
  EXPECT_EQ(accepted(sanitize_svg(text)), text);
}

TEST(SvgSanitizer, ModestEntitiesAreExpandedInTextAndAttributes) {
  const std::string text = accepted(
      sanitize_svg("<!DOCTYPE svg [<!ENTITY red \"#ff0000\"><!ENTITY word \"ドン &amp; バン\">]>"
                   "<svg xmlns=\"http://www.w3.org/2000/svg\"><text fill=\"&red;\">&word;&word;</text></svg>"));
  // The &amp; inside an entity stays escaped in the output, and the output gains a trailing
  // newline.
  EXPECT_EQ(
      text,
      "<svg xmlns=\"http://www.w3.org/2000/svg\"><text fill=\"#ff0000\">ドン &amp; バンドン &amp; バン</text></svg>\n");
}

TEST(SvgSanitizer, EntityAmplificationIsRefused) {
  EXPECT_EQ(fault_of(sanitize_svg(entity_bomb_svg())), SvgFault::EntityExpansion);

  // One flat entity used many times: each use is plain, the whole far more than the file.
  const std::string chunk(20'000, 'a');
  // A 20,000-byte entity used 400 times would produce 8,000,000 characters from a file of about 21
  // KB.
  std::string quadratic = "<!DOCTYPE svg [<!ENTITY a \"" + chunk + "\">]><svg><text>";
  for (int i = 0; i < 400; ++i) quadratic += "&a;";
  quadratic += "</text></svg>";
  EXPECT_EQ(fault_of(sanitize_svg(quadratic)), SvgFault::EntityExpansion);

  // Elements brought in by an entity count like any others.
  std::string groups = "<!DOCTYPE svg [<!ENTITY g \"";
  for (int i = 0; i < 1000; ++i) groups += "<g/>";
  groups += "\">]><svg>";
  // 250 uses of 1000 <g/> give 250,000 elements once expanded. Only the presence of a refusal is
  // checked, so either fault satisfies the test.
  for (int i = 0; i < 250; ++i) groups += "&g;";
  groups += "</svg>";
  EXPECT_TRUE(fault_of(sanitize_svg(groups)).has_value());
}

TEST(SvgSanitizer, OutsideFilesAreNeverRead) {
  ScratchDir dir{"svg-sanitizer"};
  const auto secret = dir.path() / "secret.txt";
  write_file(secret, "top secret");
  const auto dtd = dir.path() / "outside.dtd";
  write_file(dtd, "<!ENTITY word \"top secret\">");
  const std::string url = "file://" + secret.string();

  // A general entity and a parameter entity in another file: refused outright.
  EXPECT_EQ(fault_of(sanitize_svg("<!DOCTYPE svg [<!ENTITY x SYSTEM \"" + url + "\">]><svg><text>&x;</text></svg>")),
            SvgFault::ExternalEntity);
  // A parameter entity loaded from a file is refused in the same way as a general one.
  EXPECT_EQ(fault_of(sanitize_svg("<!DOCTYPE svg [<!ENTITY % x SYSTEM \"file://" + dtd.string() + "\"> %x;]><svg/>")),
            SvgFault::ExternalEntity);
  // An outside document type is never loaded; what it would declare stays empty.
  const std::string text =
      accepted(sanitize_svg("<!DOCTYPE svg SYSTEM \"file://" + dtd.string() + "\"><svg><text>[&word;]</text></svg>"));
  // The outside DTD is not read, so &word; expands to nothing and the brackets stay empty.
  EXPECT_EQ(text, "<svg><text>[]</text></svg>\n");
}

TEST(SvgSanitizer, SizeAndElementBounds) {
  // A drawing of exactly kMaxSvgTextBytes is accepted, and the inserted blank makes it one byte
  // too large.
  std::string large = padded_svg(kMaxSvgTextBytes);
  EXPECT_FALSE(fault_of(sanitize_svg(large)).has_value());
  large.insert(5, " ");
  EXPECT_EQ(fault_of(sanitize_svg(large)), SvgFault::TooLarge);

  auto with_children = [](std::size_t children) {
    std::string text = "<svg>";
    for (std::size_t i = 0; i < children; ++i) text += "<g/>";
    return text + "</svg>";
  };
  // The root counts.
  EXPECT_FALSE(fault_of(sanitize_svg(with_children(kMaxSvgElements - 1))).has_value());
  // The root plus kMaxSvgElements children is one element past the limit.
  EXPECT_EQ(fault_of(sanitize_svg(with_children(kMaxSvgElements))), SvgFault::TooManyElements);
}

TEST(SvgSanitizer, TextThatIsNotXmlIsRefusedWithItsLine) {
  const auto refusal = [](std::string_view text) { return std::get<SvgRefusal>(sanitize_svg(text)); };
  EXPECT_EQ(refusal("<svg>\n<g>\n</svg>").fault, SvgFault::NotWellFormed);
  // The line given is 3, where </svg> arrives while <g> is still open.
  EXPECT_EQ(refusal("<svg>\n<g>\n</svg>").line, 3);
  // Empty text, plain text, an undeclared entity and two root elements are each refused as not
  // well-formed.
  for (std::string_view text : {"", "just text", "<svg>&nbsp;</svg>", "<svg></svg><svg></svg>"}) {
    EXPECT_EQ(refusal(text).fault, SvgFault::NotWellFormed) << text;
  }
}

TEST(SvgSanitizer, RefusalTexts) {
  struct Case {
    SvgRefusal refusal;
    const char* text;
  };
  const Case cases[] = {
      {{SvgFault::TooLarge}, "pack artwork is larger than 8 MiB: art/big.svg"},
      {{SvgFault::TooManyElements}, "pack artwork has more than 200000 elements: art/big.svg"},
      {{SvgFault::EntityExpansion}, "pack artwork expands its entities too far: art/big.svg"},
      {{SvgFault::ExternalEntity}, "pack artwork refers to an external entity: art/big.svg"},
      {{SvgFault::NotWellFormed, 3}, "pack artwork is not well-formed XML (line 3): art/big.svg"},
      {{SvgFault::NotWellFormed}, "pack artwork is not well-formed XML: art/big.svg"},
  };
  for (const auto& c : cases) EXPECT_EQ(svg_refusal_text("pack artwork", c.refusal, "art/big.svg"), c.text);
}

}  // namespace
}  // namespace brindlework
