#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib/command_error.hpp"

namespace brindlework {

// Previews of a PNG picture made without a web view: the picture is read a row at a time and each
// row is averaged into the largest preview as it arrives, so the whole picture's pixels are never
// held; the smaller previews are averaged from that one. What a web view would show differently
// from plain pixels (colour spaces and gamma, frames of an animation, a turn by Exif data) is refused,
// as is an interlaced picture, which cannot be read in one pass of rows: the page decodes those.

// The largest picture the page keeps as it is (16384 × 16384 pixels); a larger one is refused before
// anything is allocated for it.
inline constexpr std::uint64_t kMaxPreviewedArea = 16384ull * 16384ull;

struct PreviewPixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t channels = 0;      // 3 (RGB) or 4 (RGBA, not premultiplied)
  std::vector<std::uint8_t> data;  // rows top to bottom, without padding
};

struct ScaledPng {
  // The original's size.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  PreviewPixels pixels;
};

// The size of a preview whose longer side is `step`, keeping the proportions (at least 1 × 1), as
// the page works it out.
struct PreviewSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
PreviewSize preview_size(std::uint32_t width, std::uint32_t height, std::uint32_t step);

// The PNG averaged down to the preview size of `longer` (the original's size when it is not smaller):
// each pixel the mean of the area it covers, colours weighted by their opacity. RGB where the picture
// has no transparency at all (no alpha channel and no tRNS chunk), else RGBA. Stops, refused, once
// `withdrawn` turns true.
Result<ScaledPng> read_png_scaled(std::string_view bytes, std::uint32_t longer,
                                  const std::atomic<bool>* withdrawn = nullptr);

// The pixels averaged down to `width` × `height` (each at most the pixels' own).
PreviewPixels box_scaled(const PreviewPixels& from, std::uint32_t width, std::uint32_t height);

// An 8-bit PNG of the pixels, compressed for speed rather than size.
Result<std::string> encode_preview_png(const PreviewPixels& pixels);

struct MadePngPreview {
  std::uint32_t step = 0;
  std::string png;
};

struct MadePngPreviews {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<MadePngPreview> previews;  // largest step first
};

// A preview of each step smaller than the picture's longer side, from one read of the picture:
// refused when the picture is refused above or no step is smaller.
Result<MadePngPreviews> make_png_previews(std::string_view bytes, const std::vector<std::uint32_t>& steps,
                                          const std::atomic<bool>* withdrawn = nullptr);

}  // namespace brindlework
