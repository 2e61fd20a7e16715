#include "commands/svg/svg_sanitizer.hpp"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace brindlework {

namespace {

// libxml2 looks up every outside resource through one process-wide loader. Ours refuses while this
// thread checks an SVG and hands everything else to the loader that was there before.
thread_local bool checking_svg = false;
thread_local bool outside_file_asked = false;
xmlExternalEntityLoader previous_loader = nullptr;

xmlParserInputPtr refusing_loader(const char* url, const char* id, xmlParserCtxtPtr context) {
  if (checking_svg) {
    outside_file_asked = true;
    return nullptr;
  }
  return previous_loader ? previous_loader(url, id, context) : nullptr;
}

void prepare_libxml() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    previous_loader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(refusing_loader);
  });
}

// Counts elements while they are parsed, so that a flood of them stops the parser instead of
// filling memory; entity content parsed on the side shares the count through `_private`.
struct ElementCount {
  std::size_t elements = 0;
  bool exceeded = false;
};

void counting_start_element(void* context, const xmlChar* local_name, const xmlChar* prefix, const xmlChar* uri,
                            int namespace_count, const xmlChar** namespaces, int attribute_count, int defaulted,
                            const xmlChar** attributes) {
  xmlSAX2StartElementNs(context, local_name, prefix, uri, namespace_count, namespaces, attribute_count, defaulted,
                        attributes);
  auto* parser = static_cast<xmlParserCtxtPtr>(context);
  auto* count = static_cast<ElementCount*>(parser->_private);
  if (count && ++count->elements > kMaxSvgElements) {
    count->exceeded = true;
    xmlStopParser(parser);
  }
}

struct ParserFree {
  void operator()(xmlParserCtxtPtr parser) const { xmlFreeParserCtxt(parser); }
};
struct DocumentFree {
  void operator()(xmlDocPtr document) const { xmlFreeDoc(document); }
};

// Elements of the finished tree, entity copies included; leftover references to entities nobody
// declared (possible beside an unread outside declaration) are dropped, as they have no text.
std::size_t count_elements_dropping_references(xmlNodePtr root) {
  std::size_t elements = 0;
  std::vector<xmlNodePtr> pending{root};
  while (!pending.empty()) {
    xmlNodePtr node = pending.back();
    pending.pop_back();
    for (xmlNodePtr child = node->children; child;) {
      xmlNodePtr next = child->next;
      if (child->type == XML_ENTITY_REF_NODE) {
        xmlUnlinkNode(child);
        xmlFreeNode(child);
      } else if (child->type == XML_ELEMENT_NODE) {
        pending.push_back(child);
      }
      child = next;
    }
    ++elements;
  }
  return elements;
}

// Serialises into a string that stops growing at `limit`; the writer then reports a failure.
struct BoundedOutput {
  std::string text;
  std::size_t limit;
  bool exceeded = false;
};

int write_bounded(void* context, const char* bytes, int length) {
  auto* out = static_cast<BoundedOutput*>(context);
  if (out->text.size() + static_cast<std::size_t>(length) > out->limit) {
    out->exceeded = true;
    return -1;
  }
  out->text.append(bytes, static_cast<std::size_t>(length));
  return length;
}

int close_bounded(void*) { return 0; }

}  // namespace

SvgCheck sanitize_svg(std::string_view text) {
  if (text.size() > kMaxSvgTextBytes) return SvgRefusal{SvgFault::TooLarge};
  prepare_libxml();

  std::unique_ptr<xmlParserCtxt, ParserFree> parser(xmlNewParserCtxt());
  if (!parser) return SvgRefusal{SvgFault::TooLarge};
  ElementCount count;
  parser->_private = &count;
  parser->sax->startElementNs = counting_start_element;

  // No network, no outside document type, no limits lifted: libxml2's own bound on entity
  // amplification holds. Entities are expanded in place.
  constexpr int options = XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  checking_svg = true;
  outside_file_asked = false;
  std::unique_ptr<xmlDoc, DocumentFree> document(
      xmlCtxtReadMemory(parser.get(), text.data(), static_cast<int>(text.size()), nullptr, nullptr, options));
  checking_svg = false;

  if (outside_file_asked) return SvgRefusal{SvgFault::ExternalEntity};
  if (count.exceeded) return SvgRefusal{SvgFault::TooManyElements};
  if (!document || !parser->wellFormed) {
    const xmlError* error = xmlCtxtGetLastError(parser.get());
    if (error && error->code == XML_ERR_ENTITY_LOOP) return SvgRefusal{SvgFault::EntityExpansion};
    return SvgRefusal{SvgFault::NotWellFormed, error ? error->line : 0};
  }
  xmlNodePtr root = xmlDocGetRootElement(document.get());
  if (!root) return SvgRefusal{SvgFault::NotWellFormed};
  if (count_elements_dropping_references(root) > kMaxSvgElements) return SvgRefusal{SvgFault::TooManyElements};

  xmlDtdPtr doctype = xmlGetIntSubset(document.get());
  if (!doctype) return std::string(text);
  xmlUnlinkNode(reinterpret_cast<xmlNodePtr>(doctype));
  xmlFreeDtd(doctype);

  BoundedOutput out;
  out.limit = std::min(kMaxSvgTextBytes, text.size() * kSvgExpansionFactor + kSvgExpansionAllowance);
  xmlSaveCtxtPtr save = xmlSaveToIO(write_bounded, close_bounded, &out, "UTF-8", XML_SAVE_NO_DECL);
  if (!save) return SvgRefusal{SvgFault::TooLarge};
  xmlSaveDoc(save, document.get());
  xmlSaveClose(save);
  if (out.exceeded) return SvgRefusal{SvgFault::EntityExpansion};
  return std::move(out.text);
}

std::string svg_refusal_text(std::string_view subject, const SvgRefusal& refusal, std::string_view file) {
  std::string text(subject);
  switch (refusal.fault) {
    case SvgFault::TooLarge: text += " is larger than 8 MiB"; break;
    case SvgFault::TooManyElements: text += " has more than " + std::to_string(kMaxSvgElements) + " elements"; break;
    case SvgFault::EntityExpansion: text += " expands its entities too far"; break;
    case SvgFault::ExternalEntity: text += " refers to an external entity"; break;
    case SvgFault::NotWellFormed:
      text += " is not well-formed XML";
      if (refusal.line > 0) text += " (line " + std::to_string(refusal.line) + ")";
      break;
  }
  text += ": ";
  text += file;
  return text;
}

}  // namespace brindlework
