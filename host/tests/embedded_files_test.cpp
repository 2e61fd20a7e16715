/*
 * Tests serving of embedded front-end files. resolve_embedded_path maps a request path to a table
 * entry, using fallbacks. content_type_for chooses a MIME type by extension. decompress_embedded
 * inflates a Brotli-packed entry and refuses damaged data. build_application_context needs a start
 * page, and run_on_thread_with_stack gives a thread at least the stack it asks for.
 */
#include "lib/embedded_files.hpp"

#include <gtest/gtest.h>

#include <brotli/encode.h>

#include "lib/application_context.hpp"
#include "lib/context_thread.hpp"

namespace brindlework {
namespace {

TEST(EmbeddedFiles, PathFallbacksEndAtIndexHtml) {
  static const unsigned char kNothing[] = {0};
  // Only paths matter here, so every entry shares one empty data array.
  const EmbeddedFile table[] = {
      {"/index.html", kNothing, 0, 0},
      {"/assets/app-1a2b.js", kNothing, 0, 0},
      {"/guide.html", kNothing, 0, 0},
      {"/docs/index.html", kNothing, 0, 0},
  };
  // "/guide" resolves by adding ".html" and "/docs" by adding "/index.html". Every other miss,
  // including "" and "/nope.html", ends at /index.html.
  const std::pair<const char*, const char*> cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"/assets/app-1a2b.js", "/assets/app-1a2b.js"},
      {"/guide", "/guide.html"},
      {"/docs", "/docs/index.html"},
      {"/nope", "/index.html"},
      {"/nope.html", "/index.html"},
      {"/assets/../index.html", "/index.html"},
  };
  for (const auto& [request, served] : cases) {
    const EmbeddedFile* file = resolve_embedded_path(table, request);
    ASSERT_NE(file, nullptr) << request;
    EXPECT_EQ(file->path, served) << request;
  }
  // Without /index.html in the table the final fallback finds nothing, and the result is null.
  EXPECT_EQ(resolve_embedded_path(std::span<const EmbeddedFile>(table + 1, 1), "/missing"), nullptr);
}

TEST(EmbeddedFiles, ContentTypes) {
  // Only an extension in the last path segment counts, so "/dir.d/file" has none. Text types carry
  // a UTF-8 charset, and unknown extensions get octet-stream.
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html; charset=utf-8"},   {"/assets/a.js", "text/javascript; charset=utf-8"},
      {"/assets/a.css", "text/css; charset=utf-8"},  {"/icon.svg", "image/svg+xml"},
      {"/assets/r.wasm", "application/wasm"},        {"/loading.lottie", "application/zip"},
      {"/no-extension", "application/octet-stream"}, {"/dir.d/file", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_for(path), type) << path;
}

TEST(EmbeddedFiles, DecompressesOnRequestAndRefusesDamage) {
  const std::string page = "<!doctype html><div id=\"root\"></div>";
  std::string packed(BrotliEncoderMaxCompressedSize(page.size()), '\0');
  size_t size = packed.size();
  // Quality 11, window 22, text mode. size goes in as the buffer's capacity and comes out as the
  // number of bytes written.
  ASSERT_TRUE(BrotliEncoderCompress(11, 22, BROTLI_MODE_TEXT, page.size(),
                                    reinterpret_cast<const uint8_t*>(page.data()), &size,
                                    reinterpret_cast<uint8_t*>(packed.data())));
  packed.resize(size);
  EmbeddedFile file{"/index.html", reinterpret_cast<const unsigned char*>(packed.data()), packed.size(), page.size()};
  auto bytes = decompress_embedded(file);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, page);

  std::string damaged = packed;
  // Flips bits in a middle byte, so the stream no longer decodes to page. The call must report
  // failure rather than return wrong bytes.
  damaged[damaged.size() / 2] ^= 0x5a;
  EmbeddedFile broken{"/index.html", reinterpret_cast<const unsigned char*>(damaged.data()), damaged.size(),
                      page.size()};
  EXPECT_FALSE(decompress_embedded(broken));
}

TEST(ApplicationContext, NeedsAStartPage) {
  static const unsigned char kNothing[] = {0};
  const EmbeddedFile with_page[] = {{"/index.html", kNothing, 0, 0}};
  const EmbeddedFile without_page[] = {{"/other.html", kNothing, 0, 0}};
  // The array converts to a span; the context carries fixed window settings and the version.
  auto context = build_application_context(with_page);
  ASSERT_TRUE(context);
  EXPECT_EQ(context->window.title, "Brindlework");
  EXPECT_EQ(context->window.width, 1280);
  EXPECT_EQ(context->window.min_height, 600);
  EXPECT_EQ(context->version, "1.0.1");
  // A table without /index.html makes construction fail.
  EXPECT_FALSE(build_application_context(without_page));
}

TEST(ContextThread, RunsWithTheRequestedStack) {
  size_t stack_size = 0;
  // Reads the stack size back from inside the running thread with pthread_getattr_np. The size may
  // be rounded up, so the check is at least, not equal.
  ASSERT_TRUE(run_on_thread_with_stack(kContextThreadStackSize, [&] {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack_size);
    pthread_attr_destroy(&attributes);
  }));
  EXPECT_GE(stack_size, kContextThreadStackSize);
}

}  // namespace
}  // namespace brindlework
