#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/command_error.hpp"

namespace brindlework {

// Previews the page made of a picture, kept across runs in a folder of the user's cache and named by
// the SHA-256 of the picture's own bytes and the preview's step (the longer side in pixels):
// "<64 lower-case hex digits>-<step>". Everything lives on disk: two programs may share the folder,
// and a file another one removed is simply a preview not stored. A file is written whole under a
// temporary name and renamed into place; a file's modification time is when it was last used, and
// past the folder's bound the least recently used go first.
struct PreviewStoreLimits {
  std::uint64_t max_file_bytes = 32ull * 1024 * 1024;
  std::uint64_t max_total_bytes = 512ull * 1024 * 1024;
};

// The preview sizes the page makes; any other step is refused.
inline constexpr std::uint32_t kPreviewSteps[] = {128, 256, 512, 1024, 2048, 4096};
bool is_preview_step(std::uint32_t step);

struct PreviewName {
  std::string digest;  // 64 lower-case hex digits
  std::uint32_t step = 0;
};

// "<digest>-<step>" exactly, with a step of kPreviewSteps; nothing for any other text.
std::optional<PreviewName> parse_preview_name(std::string_view name);
std::string preview_file_name(const PreviewName& name);

// "image/png", "image/jpeg" or "image/webp" by the bytes' signature; nothing for anything else.
std::optional<std::string> sniff_preview_type(std::string_view bytes);

// The SHA-256 of the bytes as 64 lower-case hex digits.
std::string sha256_hex(std::string_view bytes);

struct StoredPreview {
  std::uint32_t step = 0;
  std::uint64_t size = 0;
};

struct ReadPreview {
  std::string type;
  std::string bytes;
};

class PreviewStore {
 public:
  explicit PreviewStore(std::filesystem::path folder, PreviewStoreLimits limits = {});

  // Stores (or replaces) one preview; refused when it is larger than a file may be or is not an
  // image of a known type. Makes room first by removing the least recently used previews.
  Status put(const PreviewName& name, std::string_view bytes) const;
  // The stored previews of a picture whose files look like images, smallest step first; a file that
  // does not is removed.
  std::vector<StoredPreview> stored(std::string_view digest) const;
  // The preview's bytes and type, marking it used; an error when it is missing or not an image (such
  // a file is removed).
  Result<ReadPreview> read(const PreviewName& name) const;
  // The bytes of the previews stored (files of other names are not counted); for tests and figures.
  std::uint64_t total_bytes() const;

 private:
  void make_room(std::uint64_t incoming) const;
  // Lists the folder, removing the least recently used previews until `incoming` more bytes fit;
  // answers the bytes kept.
  std::uint64_t list_and_evict(std::uint64_t incoming) const;

  std::filesystem::path folder_;
  PreviewStoreLimits limits_;
};

}  // namespace brindlework
