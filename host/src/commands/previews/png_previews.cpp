#include "commands/previews/png_previews.hpp"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <functional>
#include <optional>

#include "commands/images/png_header.hpp"

namespace brindlework {

namespace {

std::uint32_t big_endian(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Chunks before the image data that make a web view show other pixels than the plain samples:
// colour spaces and gamma, HDR mastering data, an animation's frames (the first shown may not be the
// plain image), and Exif data whose orientation it applies.
bool changes_what_is_shown(std::string_view type) {
  static constexpr std::string_view kTypes[] = {"iCCP", "sRGB", "gAMA", "cHRM", "cICP",
                                                "mDCv", "cLLi", "acTL", "fcTL", "eXIf"};
  return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

// The name of the first such chunk before the image data; the chunk walk stops quietly at anything
// malformed, which the decoder then refuses.
std::optional<std::string> shown_differently(std::string_view bytes) {
  std::size_t at = kPngSignature.size();
  while (at + 8 <= bytes.size()) {
    const std::uint64_t length = big_endian(bytes, at);
    const std::string_view type = bytes.substr(at + 4, 4);
    if (type == "IDAT") return std::nullopt;
    if (changes_what_is_shown(type)) return std::string(type);
    at += 12 + length;
  }
  return std::nullopt;
}

// Averages rows given one at a time into a smaller picture. Each source pixel covers at most two
// output pixels a side (the output is never larger), so a source column or row is a share of one
// output and the rest of the next; shares are exact fractions of the output's span.
class BoxScaler {
 public:
  BoxScaler(std::uint32_t in_width, std::uint32_t in_height, std::uint32_t out_width, std::uint32_t out_height,
            std::uint32_t channels)
      : channels_(channels),
        covers_(covers(in_width, out_width)),
        rows_(spans(in_height, out_height)),
        line_(std::size_t(out_width) * channels),
        current_(line_.size()),
        next_(line_.size()),
        area_(float(double(in_width) / out_width * (double(in_height) / out_height))) {
    out_.width = out_width;
    out_.height = out_height;
    out_.channels = channels;
    out_.data.resize(std::size_t(out_width) * out_height * channels);
  }

  // Allocates nothing: it runs between a decoder's jump points.
  void add_row(const std::uint8_t* row) {
    if (channels_ == 4)
      add_columns<4>(row);
    else
      add_columns<3>(row);
    const Span span = rows_[source_row_++];
    if (span.to != output_row_) {
      emit(current_);
      std::swap(current_, next_);
      std::fill(next_.begin(), next_.end(), 0.0f);
      output_row_ = span.to;
    }
    if (span.share == 1.0f) {
      for (std::size_t i = 0; i < line_.size(); ++i) current_[i] += line_[i];
    } else {
      const float rest = 1.0f - span.share;
      for (std::size_t i = 0; i < line_.size(); ++i) {
        current_[i] += line_[i] * span.share;
        next_[i] += line_[i] * rest;
      }
    }
    if (source_row_ == rows_.size()) emit(current_);
  }

  PreviewPixels take() { return std::move(out_); }

 private:
  struct Span {
    std::uint32_t to = 0;  // the output pixel the source one starts in
    float share = 1.0f;    // of the source pixel in it; the rest is in the next one
  };

  static std::vector<Span> spans(std::uint32_t in, std::uint32_t out) {
    // In units of 1/out source pixels: source pixel x spans [x·out, (x+1)·out), output o [o·in, (o+1)·in).
    std::vector<Span> spans(in);
    for (std::uint32_t x = 0; x < in; ++x) {
      const std::uint64_t start = std::uint64_t(x) * out;
      const std::uint32_t to = std::uint32_t(start / in);
      const std::uint64_t end_of_output = std::uint64_t(to + 1) * in;
      float share = 1.0f;
      if (start + out > end_of_output && to + 1 < out) share = float(end_of_output - start) / float(out);
      spans[x] = {to, share};
    }
    return spans;
  }

  // Opacity-weighted samples of a pixel: colours times alpha, then alpha.
  // The source columns an output column covers: whole ones, and a share of the one before and after.
  struct Cover {
    std::uint32_t whole_begin = 0;
    std::uint32_t whole_end = 0;
    float left_share = 0.0f;
    float right_share = 0.0f;
  };

  static std::vector<Cover> covers(std::uint32_t in, std::uint32_t out) {
    // In units of 1/out source pixels: output o spans [o·in, (o+1)·in), source pixel x [x·out, (x+1)·out).
    std::vector<Cover> covers(out);
    for (std::uint32_t o = 0; o < out; ++o) {
      const std::uint64_t begin = std::uint64_t(o) * in;
      const std::uint64_t end = begin + in;
      Cover& cover = covers[o];
      cover.whole_begin = std::uint32_t((begin + out - 1) / out);
      cover.whole_end = std::uint32_t(end / out);
      if (begin % out != 0) cover.left_share = float(std::uint64_t(cover.whole_begin) * out - begin) / float(out);
      if (end % out != 0) cover.right_share = float(end - std::uint64_t(cover.whole_end) * out) / float(out);
    }
    return covers;
  }

  template <std::uint32_t C>
  static void weighted(const std::uint8_t* pixel, std::uint32_t* out) {
    if constexpr (C == 4) {
      for (std::uint32_t c = 0; c < 3; ++c) out[c] = std::uint32_t(pixel[c]) * pixel[3];
      out[3] = pixel[3];
    } else {
      for (std::uint32_t c = 0; c < C; ++c) out[c] = pixel[c];
    }
  }

  // Whole source pixels are summed as integers (at most 255 · 255 · 16384 for one output pixel of
  // the largest picture's side, well within 32 bits); only the two shared ones are weighted.
  template <std::uint32_t C>
  void add_columns(const std::uint8_t* row) {
    float* line = line_.data();
    for (std::size_t o = 0; o < covers_.size(); ++o) {
      const Cover& cover = covers_[o];
      std::uint32_t sums[C] = {};
      for (std::uint32_t x = cover.whole_begin; x < cover.whole_end; ++x) {
        std::uint32_t samples[C];
        weighted<C>(row + std::size_t(x) * C, samples);
        for (std::uint32_t c = 0; c < C; ++c) sums[c] += samples[c];
      }
      std::uint32_t left[C] = {};
      std::uint32_t right[C] = {};
      if (cover.left_share > 0.0f) weighted<C>(row + std::size_t(cover.whole_begin - 1) * C, left);
      if (cover.right_share > 0.0f) weighted<C>(row + std::size_t(cover.whole_end) * C, right);
      for (std::uint32_t c = 0; c < C; ++c)
        line[o * C + c] = float(sums[c]) + cover.left_share * float(left[c]) + cover.right_share * float(right[c]);
    }
  }

  static std::uint8_t level(float value) { return std::uint8_t(std::clamp(value + 0.5f, 0.0f, 255.0f)); }

  void emit(const std::vector<float>& sums) {
    std::uint8_t* out = out_.data.data() + std::size_t(output_row_) * out_.width * channels_;
    if (channels_ == 4) {
      for (std::size_t i = 0; i < sums.size(); i += 4) {
        const float alpha = sums[i + 3];
        for (std::size_t c = 0; c < 3; ++c) out[i + c] = alpha > 0.0f ? level(sums[i + c] / alpha) : 0;
        out[i + 3] = level(alpha / area_);
      }
    } else {
      for (std::size_t i = 0; i < sums.size(); ++i) out[i] = level(sums[i] / area_);
    }
  }

  std::uint32_t channels_;
  std::vector<Cover> covers_;
  std::vector<Span> rows_;
  std::vector<float> line_;     // the current source row, averaged across
  std::vector<float> current_;  // the output row being filled
  std::vector<float> next_;     // the shares of the current source rows in the output row after it
  float area_;                  // source pixels per output pixel
  std::uint32_t source_row_ = 0;
  std::uint32_t output_row_ = 0;
  PreviewPixels out_;
};

// libpng reports a fault by jumping back to the setjmp of the call in progress: the functions that
// set one hold nothing that needs destroying, and everything they fill lives in their callers.
struct PngSource {
  std::string_view bytes;
  std::size_t at = 0;
};

struct PngRead {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngSource source;
  std::string error;

  ~PngRead() { png_destroy_read_struct(&png, &info, nullptr); }
};

void record_error(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

void read_source(png_structp png, png_bytep out, std::size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (source->bytes.size() - source->at < length) png_error(png, "the picture ends early");
  std::memcpy(out, source->bytes.data() + source->at, length);
  source->at += length;
}

struct PngHeader {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int colour_type = 0;
  int interlace = 0;
  bool transparent = false;
};

bool read_header(PngRead& read, PngHeader& header) {
  if (setjmp(png_jmpbuf(read.png))) return false;
  png_read_info(read.png, read.info);
  int bit_depth = 0;
  png_get_IHDR(read.png, read.info, &header.width, &header.height, &bit_depth, &header.colour_type, &header.interlace,
               nullptr, nullptr);
  header.transparent =
      (header.colour_type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(read.png, read.info, PNG_INFO_tRNS) != 0;
  return true;
}

// To 8-bit RGB, or RGBA for a picture with any transparency.
bool start_rows(PngRead& read, const PngHeader& header) {
  if (setjmp(png_jmpbuf(read.png))) return false;
  png_set_expand(read.png);
  png_set_scale_16(read.png);
  if ((header.colour_type & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(read.png);
  png_read_update_info(read.png, read.info);
  return true;
}

bool read_rows(PngRead& read, BoxScaler& scaler, std::uint8_t* row, png_uint_32 height,
               const std::atomic<bool>* withdrawn) {
  if (setjmp(png_jmpbuf(read.png))) return false;
  for (png_uint_32 y = 0; y < height; ++y) {
    if (withdrawn && withdrawn->load(std::memory_order_relaxed)) png_error(read.png, "withdrawn");
    png_read_row(read.png, row, nullptr);
    scaler.add_row(row);
  }
  return true;
}

CommandError refused(std::string reason) { return CommandError::unsupported_format("no preview made: " + reason); }

struct PngWrite {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string* out = nullptr;
  std::string error;

  ~PngWrite() { png_destroy_write_struct(&png, &info); }
};

void write_out(png_structp png, png_bytep data, std::size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void flush_nothing(png_structp) {}

bool write_png(PngWrite& write, const PreviewPixels& pixels) {
  if (setjmp(png_jmpbuf(write.png))) return false;
  png_set_write_fn(write.png, write.out, write_out, flush_nothing);
  // Fast: previews are made while the user waits; the up filter suits drawn and photographed art alike.
  png_set_compression_level(write.png, 1);
  png_set_filter(write.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_IHDR(write.png, write.info, pixels.width, pixels.height, 8,
               pixels.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(write.png, write.info);
  const std::size_t stride = std::size_t(pixels.width) * pixels.channels;
  for (std::uint32_t y = 0; y < pixels.height; ++y)
    png_write_row(write.png, const_cast<png_bytep>(pixels.data.data() + y * stride));
  png_write_end(write.png, nullptr);
  return true;
}

}  // namespace

PreviewSize preview_size(std::uint32_t width, std::uint32_t height, std::uint32_t step) {
  const double ratio = double(step) / double(std::max(width, height));
  auto side = [&](std::uint32_t length) {
    return std::max<std::uint32_t>(1, std::uint32_t(std::floor(double(length) * ratio + 0.5)));
  };
  return {side(width), side(height)};
}

Result<ScaledPng> read_png_scaled(std::string_view bytes, std::uint32_t longer, const std::atomic<bool>* withdrawn) {
  if (!bytes.starts_with(kPngSignature)) return refused("not a PNG");
  if (auto chunk = shown_differently(bytes)) return refused("the picture has a " + *chunk + " chunk");

  PngRead read;
  read.source.bytes = bytes;
  read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read.error, record_error, ignore_warning);
  if (!read.png) return CommandError::io("the PNG decoder could not start");
  read.info = png_create_info_struct(read.png);
  if (!read.info) return CommandError::io("the PNG decoder could not start");
  png_set_read_fn(read.png, &read.source, read_source);
  // As web views do: a stream whose header claims too small a window is read anyway.
  png_set_option(read.png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
  png_set_option(read.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);

  PngHeader header;
  if (!read_header(read, header)) return refused("the picture is damaged: " + read.error);
  if (std::uint64_t(header.width) * header.height > kMaxPreviewedArea) return refused("the picture is too large");
  if (header.interlace != PNG_INTERLACE_NONE) return refused("the picture is interlaced");
  if (!start_rows(read, header)) return refused("the picture is damaged: " + read.error);
  const std::uint32_t channels = header.transparent ? 4 : 3;
  if (png_get_channels(read.png, read.info) != channels || png_get_bit_depth(read.png, read.info) != 8 ||
      png_get_rowbytes(read.png, read.info) != std::size_t(header.width) * channels)
    return refused("the picture's samples are not of a known kind");

  const PreviewSize size = longer < std::max(header.width, header.height)
                               ? preview_size(header.width, header.height, longer)
                               : PreviewSize{header.width, header.height};
  BoxScaler scaler(header.width, header.height, size.width, size.height, channels);
  std::vector<std::uint8_t> row(std::size_t(header.width) * channels);
  if (!read_rows(read, scaler, row.data(), header.height, withdrawn)) {
    if (withdrawn && withdrawn->load()) return refused("the previews were withdrawn");
    return refused("the picture is damaged: " + read.error);
  }
  return ScaledPng{header.width, header.height, scaler.take()};
}

PreviewPixels box_scaled(const PreviewPixels& from, std::uint32_t width, std::uint32_t height) {
  BoxScaler scaler(from.width, from.height, width, height, from.channels);
  const std::size_t stride = std::size_t(from.width) * from.channels;
  for (std::uint32_t y = 0; y < from.height; ++y) scaler.add_row(from.data.data() + y * stride);
  return scaler.take();
}

Result<std::string> encode_preview_png(const PreviewPixels& pixels) {
  std::string out;
  PngWrite write;
  write.out = &out;
  write.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &write.error, record_error, ignore_warning);
  if (!write.png) return CommandError::io("the PNG encoder could not start");
  write.info = png_create_info_struct(write.png);
  if (!write.info) return CommandError::io("the PNG encoder could not start");
  if (!write_png(write, pixels)) return CommandError::io("the preview could not be encoded: " + write.error);
  return out;
}

Result<MadePngPreviews> make_png_previews(std::string_view bytes, const std::vector<std::uint32_t>& steps,
                                          const std::atomic<bool>* withdrawn) {
  // The header is read again by the decoder, which refuses one that is not what it says.
  const auto size = png_header_size(bytes);
  if (!size) return refused("not a PNG");
  const std::uint32_t longer = std::max(size->width, size->height);
  std::vector<std::uint32_t> wanted;
  for (std::uint32_t step : steps)
    if (step > 0 && step < longer) wanted.push_back(step);
  std::sort(wanted.begin(), wanted.end(), std::greater<>());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  if (wanted.empty()) return refused("no step is smaller than the picture");

  auto scaled = read_png_scaled(bytes, wanted.front(), withdrawn);
  if (!scaled) return scaled.error();
  MadePngPreviews made{scaled->width, scaled->height, {}};
  PreviewPixels pixels = std::move(scaled->pixels);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    // Each from the one before: a short average of an average, as the page draws its steps.
    if (i > 0) {
      const PreviewSize size = preview_size(made.width, made.height, wanted[i]);
      pixels = box_scaled(pixels, size.width, size.height);
    }
    auto png = encode_preview_png(pixels);
    if (!png) return png.error();
    made.previews.push_back({wanted[i], std::move(*png)});
  }
  return made;
}

}  // namespace brindlework
