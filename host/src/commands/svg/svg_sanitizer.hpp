#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace brindlework {

// What an SVG text may cost the page that draws it. Real artwork stays far below: the built-in
// packs' largest file is under 4 KiB, with 61 elements.
inline constexpr std::size_t kMaxSvgTextBytes = 8 * 1024 * 1024;
inline constexpr std::size_t kMaxSvgElements = 200'000;
// A document with declared entities may grow when they are expanded, by this factor of its own
// length plus this allowance, and never beyond the text bound.
inline constexpr std::size_t kSvgExpansionFactor = 4;
inline constexpr std::size_t kSvgExpansionAllowance = 64 * 1024;

enum class SvgFault {
  TooLarge,         // more text than kMaxSvgTextBytes, before or after expansion
  TooManyElements,  // more than kMaxSvgElements, entities expanded
  EntityExpansion,  // entities expand beyond their bound
  ExternalEntity,   // an entity or document type that lives in another file
  NotWellFormed,    // not XML at all
};

struct SvgRefusal {
  SvgFault fault;
  int line = 0;  // where the parser stopped, for NotWellFormed
};

// The text the page may be given, or why it may not.
using SvgCheck = std::variant<std::string, SvgRefusal>;

// Checks an SVG text against the bounds above with libxml2, which never reads another file or the
// network and bounds entity amplification itself. A text without a document type declaration comes
// back unchanged; one with a declaration comes back re-serialised as UTF-8, its internal entities
// expanded and the declaration gone, so the page's own parser never expands an entity.
SvgCheck sanitize_svg(std::string_view text);

// "<subject> is larger than 8 MiB: <file>" and its kin, for a refusal message naming the file.
std::string svg_refusal_text(std::string_view subject, const SvgRefusal& refusal, std::string_view file);

}  // namespace brindlework
