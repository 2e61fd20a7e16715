/*
 * Serves the build-time table of Brotli-compressed interface files. resolve_embedded_path maps a
 * request path to a table entry through a chain of fallbacks, content_type_for picks a type from
 * the extension, and decompress_embedded inflates an entry into a buffer of its recorded size.
 * Each lookup is a linear scan of the table.
 */
#include "lib/embedded_files.hpp"

#include <array>
#include <utility>

#include <brotli/decode.h>

namespace brindlework {

namespace {

const EmbeddedFile* find(std::span<const EmbeddedFile> table, std::string_view relative) {
  for (const auto& file : table) {
    // Table paths keep their leading "/", so a matching entry is exactly one byte longer than the
    // request and equal after that byte; "/app.js" matches "app.js".
    if (file.path.size() == relative.size() + 1 && file.path.substr(1) == relative) return &file;
  }
  return nullptr;
}

}  // namespace

const EmbeddedFile* resolve_embedded_path(std::span<const EmbeddedFile> table, std::string_view request_path) {
  std::string_view relative = request_path;
  if (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  if (relative.empty()) relative = "index.html";
  if (const auto* file = find(table, relative)) return file;
  const std::string with_html = std::string(relative) + ".html";
  if (const auto* file = find(table, with_html)) return file;
  const std::string with_index = std::string(relative) + "/index.html";
  if (const auto* file = find(table, with_index)) return file;
  // For example, "/editor" tries "editor", then "editor.html", then "editor/index.html", then
  // index.html. The result is nullptr only when the table has no index.html.
  return find(table, "index.html");
}

std::string content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes = {{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".json", "application/json"},
      {".wasm", "application/wasm"},
      {".lottie", "application/zip"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain; charset=utf-8"},
  }};
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  // The dot must come after the last slash, so "/a.b/c" has no extension and gets octet-stream.
  // The comparison is case-sensitive, so ".PNG" gets octet-stream too.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    std::string_view extension = path.substr(dot);
    for (const auto& [known, type] : kTypes)
      if (known == extension) return std::string(type);
  }
  return "application/octet-stream";
}

Result<Bytes> decompress_embedded(const EmbeddedFile& file) {
  Bytes out(file.size, '\0');
  size_t decoded = out.size();
  auto status =
      BrotliDecoderDecompress(file.compressed_size, file.compressed, &decoded, reinterpret_cast<uint8_t*>(out.data()));
  // The output buffer holds exactly the recorded size. Brotli reports an error when the data needs
  // more room, and the size check rejects a shorter result.
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != file.size) {
    return CommandError::io("embedded file " + std::string(file.path) + " is damaged");
  }
  return out;
}

}  // namespace brindlework
