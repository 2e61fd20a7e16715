/*
 * Tests decoding a PNG into a reduced picture, making PNG previews at requested steps, making and
 * storing previews for held pictures, and reading a step list from JSON. Test pictures are written
 * in memory with libpng through make_png, or spliced by hand from chunk and header_of for
 * malformed or unusual files, so each colour type, depth and refused feature reaches
 * read_png_scaled. Scaling averages the area each output pixel covers, weighting colour by alpha,
 * and refusals come back as UnsupportedFormat.
 */
#include "commands/previews/png_previews.hpp"

#include <png.h>
#include <zlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/open_project/project_pictures.hpp"
#include "commands/previews/picture_previews.hpp"
#include "commands/previews/preview_store.hpp"
#include "test_support.hpp"

namespace brindlework {
namespace {

// One source pixel as 8-bit samples; make_png turns it into whatever format a case asks for.
struct Rgba {
  std::uint8_t r, g, b, a;
};

// How a test picture is written: its colour type and depth, and optional extras.
struct Format {
  int colour_type = PNG_COLOR_TYPE_RGB;
  int bit_depth = 8;
  bool interlaced = false;
  bool srgb = false;
};

// libpng write callback: the I/O pointer is the string handed to png_set_write_fn, so every
// encoded byte is appended to it.
void append(png_structp png, png_bytep data, std::size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A PNG of the pixels in the format: grey takes the red sample, a palette holds each distinct pixel
// (with a tRNS chunk of their alphas), 16-bit samples are the 8-bit ones times 257.
std::string make_png(std::uint32_t width, std::uint32_t height, const std::vector<Rgba>& pixels, Format format) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, append, nullptr);
  png_set_IHDR(png, info, width, height, format.bit_depth, format.colour_type,
               format.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  std::vector<png_color> palette;
  std::vector<png_byte> alphas;
  // For palette pictures, the palette entry each pixel uses, filled while the palette is built.
  std::vector<std::size_t> index_of(pixels.size());
  if (format.colour_type == PNG_COLOR_TYPE_PALETTE) {
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const Rgba p = pixels[i];
      std::size_t at = 0;
      // Linear search for an entry with the same colour and alpha, so the palette holds each
      // distinct pixel once and a repeat reuses its index.
      while (at < palette.size() &&
             !(palette[at].red == p.r && palette[at].green == p.g && palette[at].blue == p.b && alphas[at] == p.a))
        ++at;
      if (at == palette.size()) {
        palette.push_back({p.r, p.g, p.b});
        alphas.push_back(p.a);
      }
      index_of[i] = at;
    }
    png_set_PLTE(png, info, palette.data(), int(palette.size()));
    // tRNS carries one alpha per palette entry, which is how the palette case gets a clear pixel.
    png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
  }
  if (format.srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(png, info);
  const bool sixteen = format.bit_depth == 16;
  std::vector<std::vector<png_byte>> rows(height);
  for (std::uint32_t y = 0; y < height; ++y) {
    auto& row = rows[y];
    auto put = [&](std::uint8_t value) {
      row.push_back(value);
      if (sixteen) row.push_back(value);  // v · 257 is the byte twice
    };
    for (std::uint32_t x = 0; x < width; ++x) {
      const Rgba p = pixels[y * width + x];
      switch (format.colour_type) {
        case PNG_COLOR_TYPE_GRAY:
          // One-bit grey packs eight pixels per byte from the top bit: a new byte starts at each
          // multiple of 8 and any non-zero red sets 0x80 >> (x % 8), so grey({0, 255}) gives the
          // byte 0x40.
          if (format.bit_depth == 1) {
            if (x % 8 == 0) row.push_back(0);
            if (p.r) row.back() |= png_byte(0x80 >> (x % 8));
          } else {
            put(p.r);
          }
          break;
        case PNG_COLOR_TYPE_GRAY_ALPHA: put(p.r), put(p.a); break;
        case PNG_COLOR_TYPE_RGB: put(p.r), put(p.g), put(p.b); break;
        case PNG_COLOR_TYPE_RGB_ALPHA: put(p.r), put(p.g), put(p.b), put(p.a); break;
        case PNG_COLOR_TYPE_PALETTE: row.push_back(png_byte(index_of[y * width + x])); break;
      }
    }
  }
  std::vector<png_bytep> pointers;
  // png_write_image takes one pointer per row; rows outlives the call, so the pointers stay valid.
  for (auto& row : rows) pointers.push_back(row.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Every row the same, from the columns' pixels.
std::vector<Rgba> rows_of(const std::vector<Rgba>& columns, std::uint32_t height) {
  std::vector<Rgba> pixels;
  for (std::uint32_t y = 0; y < height; ++y) pixels.insert(pixels.end(), columns.begin(), columns.end());
  return pixels;
}

std::vector<Rgba> grey(std::initializer_list<int> levels) {
  std::vector<Rgba> pixels;
  for (int level : levels) pixels.push_back({std::uint8_t(level), std::uint8_t(level), std::uint8_t(level), 255});
  return pixels;
}

// A PNG chunk: 4-byte big-endian data length, type, data and a zlib CRC-32; the CRC covers type
// and data but not the length, which is why it is taken over out.substr(4).
std::string chunk(std::string_view type, std::string_view data) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((data.size() >> shift) & 0xff));
  out.append(type).append(data);
  const std::string covered = out.substr(4);
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(covered.data()), uInt(covered.size()));
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((crc >> shift) & 0xff));
  return out;
}

std::string big_endian(std::uint32_t value) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((value >> shift) & 0xff));
  return out;
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// An RGB picture's signature and header.
std::string header_of(std::uint32_t width, std::uint32_t height) {
  // The 13 IHDR bytes after width and height give bit depth 8, colour type 2 (RGB) and zero
  // compression, filter and interlace methods, so signature and header together are 8 + 25 = 33
  // bytes.
  return kSignature + chunk("IHDR", big_endian(width) + big_endian(height) + std::string("\x08\x02\0\0\0", 5));
}

TEST(PngPreviews, EachPixelIsTheMeanOfTheAreaItCoversColoursWeightedByOpacityWhateverTheSamples) {
  // Three whole columns and half of the fourth make the first of two: (0 + 0 + 0 + 35) / 3.5 = 10.
  const std::vector<Rgba> ramp = grey({0, 0, 0, 70, 140, 140, 140});
  const std::vector<Rgba> tall_ramp = ramp;  // the same, as one column of seven rows
  struct Case {
    std::string name;
    std::uint32_t width, height;
    std::vector<Rgba> pixels;
    Format format;
    // Target length of the longer side; the shorter side follows the ratio, as 7 x 3 to 2 x 1
    // shows.
    std::uint32_t longer;
    std::uint32_t channels;
    std::vector<std::uint8_t> expected;
  };
  // Traces: grey and alpha gives colour (200 · 255 + 0 · 0) / 255 = 200 and alpha (255 + 0) / 2 ≈
  // 128; in RGBA the two clear blue pixels add no colour, so red and green are 255 / 2 ≈ 128 and
  // blue 0; the 1-bit case averages 0 and 255 to 128.
  const Case cases[] = {
      {"grey, 7 x 3 to 2 x 1", 7, 3, rows_of(ramp, 3), {PNG_COLOR_TYPE_GRAY}, 2, 3, {10, 10, 10, 130, 130, 130}},
      {"grey, 1 x 7 to 1 x 2", 1, 7, tall_ramp, {PNG_COLOR_TYPE_GRAY}, 2, 3, {10, 10, 10, 130, 130, 130}},
      {"1-bit grey", 2, 1, grey({0, 255}), {PNG_COLOR_TYPE_GRAY, 1}, 1, 3, {128, 128, 128}},
      {"grey and alpha: a clear pixel adds no colour",
       2,
       1,
       {{200, 200, 200, 255}, {0, 0, 0, 0}},
       {PNG_COLOR_TYPE_GRAY_ALPHA},
       1,
       4,
       {200, 200, 200, 128}},
      {"RGB, 4 x 2 to 2 x 1",
       4,
       2,
       rows_of({{10, 20, 30, 255}, {30, 40, 50, 255}, {100, 0, 0, 255}, {0, 0, 100, 255}}, 2),
       {PNG_COLOR_TYPE_RGB},
       2,
       3,
       {20, 30, 40, 50, 0, 50}},
      {"RGBA",
       2,
       2,
       {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 0}, {0, 0, 255, 0}},
       {PNG_COLOR_TYPE_RGB_ALPHA},
       1,
       4,
       {128, 128, 0, 128}},
      {"palette with tRNS",
       2,
       1,
       {{255, 255, 255, 255}, {0, 0, 0, 0}},
       {PNG_COLOR_TYPE_PALETTE},
       1,
       4,
       {255, 255, 255, 128}},
      {"16-bit RGB", 2, 1, {{100, 50, 0, 255}, {0, 50, 100, 255}}, {PNG_COLOR_TYPE_RGB, 16}, 1, 3, {50, 50, 50}},
      {"16-bit RGBA",
       2,
       1,
       {{100, 50, 0, 255}, {0, 50, 100, 255}},
       {PNG_COLOR_TYPE_RGB_ALPHA, 16},
       1,
       4,
       {50, 50, 50, 255}},
      {"not smaller: as it is", 2, 1, {{1, 2, 3, 255}, {4, 5, 6, 255}}, {PNG_COLOR_TYPE_RGB}, 4, 3, {1, 2, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto scaled = read_png_scaled(make_png(c.width, c.height, c.pixels, c.format), c.longer);
    ASSERT_TRUE(scaled) << scaled.error().detail;
    // width and height report the source picture; the reduced size lies in the pixels.
    EXPECT_EQ(scaled->width, c.width);
    EXPECT_EQ(scaled->height, c.height);
    EXPECT_EQ(scaled->pixels.channels, c.channels);
    ASSERT_EQ(scaled->pixels.data.size(), c.expected.size());
    // A tolerance of 1 lets either rounding of a half such as 127.5 pass.
    for (std::size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_NEAR(int(scaled->pixels.data[i]), int(c.expected[i]), 1) << "sample " << i;
  }
}

TEST(PngPreviews, WhatItCannotShowAsTheWebViewDoesOrCannotReadIsRefusedWithAReason) {
  const std::vector<Rgba> pixels = rows_of(grey({0, 50, 100, 150, 200, 250, 0, 50}), 8);
  const std::string plain = make_png(8, 8, pixels, {});
  // Copies the plain picture and edits it at offsets from the first "IDAT", the type field of its
  // data chunk.
  auto with_idat_changed = [&](auto change) {
    std::string bytes = plain;
    const std::size_t idat = bytes.find("IDAT");
    change(bytes, idat);
    return bytes;
  };
  struct Case {
    std::string name;
    std::string bytes;
  };
  // plain.substr(33) is plain after its signature and IHDR chunk, 8 + (4 + 4 + 13 + 4) = 33 bytes,
  // so each spliced chunk lands right after the header; the truncated copy ends 20 bytes past the
  // IDAT type, before IEND, and the changed one keeps the chunk whole with a CRC that no longer
  // matches.
  const Case cases[] = {
      {"interlaced", make_png(8, 8, pixels, {PNG_COLOR_TYPE_RGB, 8, true})},
      {"an sRGB chunk", make_png(8, 8, pixels, {PNG_COLOR_TYPE_RGB, 8, false, true})},
      {"a gAMA chunk", header_of(8, 8) + chunk("gAMA", big_endian(45455)) + plain.substr(33)},
      {"an animation", header_of(8, 8) + chunk("acTL", big_endian(1) + big_endian(0)) + plain.substr(33)},
      {"truncated", plain.substr(0, plain.find("IDAT") + 20)},
      {"a bad checksum", with_idat_changed([](std::string& bytes, std::size_t idat) { bytes[idat + 10] ^= 0x55; })},
      {"damaged compressed data",
       header_of(8, 8) + chunk("IDAT", std::string("\x78\x01\xff\xff\xff\xff\xff\xff", 8)) + chunk("IEND", "")},
      {"too large", header_of(20000, 20000) + chunk("IEND", "")},
      {"a zero width", header_of(0, 8) + chunk("IEND", "")},
      {"not a PNG", std::string("\xff\xd8\xff\xe0", 4) + std::string(100, 'j')},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto scaled = read_png_scaled(c.bytes, 4);
    ASSERT_FALSE(scaled);
    EXPECT_EQ(scaled.error().kind, ErrorKind::UnsupportedFormat);
    EXPECT_FALSE(make_png_previews(c.bytes, {128, 256}));
  }
  // The unchanged picture reads, so each refusal above comes from its one change.
  EXPECT_TRUE(read_png_scaled(plain, 4));
}

TEST(PngPreviews, EachStepSmallerThanThePictureIsMadeFromOneReadAndEncodedAsAPngOfItsSize) {
  std::vector<Rgba> pixels;
  // Red varies along each row while green 80 and blue 160 are constant, so those two samples must
  // survive any averaging.
  for (std::uint32_t i = 0; i < 300 * 200; ++i) pixels.push_back({std::uint8_t(i % 256), 80, 160, 255});
  // 512 is not smaller than 300 and is dropped, the second 128 yields no second preview, and the
  // results come largest first.
  auto made = make_png_previews(make_png(300, 200, pixels, {}), {512, 128, 256, 128});
  ASSERT_TRUE(made) << made.error().detail;
  EXPECT_EQ(made->width, 300u);
  EXPECT_EQ(made->height, 200u);
  ASSERT_EQ(made->previews.size(), 2u);  // 512 is not smaller than the picture
  // The shorter side scales by the ratio and rounds to nearest: 200 · 256 / 300 = 170.7 gives 171
  // and 200 · 128 / 300 = 85.3 gives 85.
  const std::pair<std::uint32_t, PreviewSize> expected[] = {{256, {256, 171}}, {128, {128, 85}}};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(made->previews[i].step, expected[i].first);
    // A longer side of 4096 exceeds the preview, so it comes back unscaled and its encoded size
    // can be checked.
    auto decoded = read_png_scaled(made->previews[i].png, 4096);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, expected[i].second.width);
    EXPECT_EQ(decoded->height, expected[i].second.height);
    EXPECT_EQ(decoded->pixels.channels, 3u);  // no alpha where the picture has none
    EXPECT_NEAR(int(decoded->pixels.data[1]), 80, 1);
    EXPECT_NEAR(int(decoded->pixels.data[2]), 160, 1);
  }
  // With no step smaller than the picture, the call fails rather than returning an empty list.
  EXPECT_FALSE(make_png_previews(make_png(300, 200, pixels, {}), {512, 1024}));  // none smaller
}

class MakePicturePreviewsTest : public ::testing::Test {
 protected:
  test_support::ScratchDir scratch_{"png-previews"};
  PreviewStore store_{scratch_.path() / "previews"};
  ProjectPictures pictures_;
};

TEST_F(MakePicturePreviewsTest, HeldPngsGetTheirPreviewsStoredAndAnsweredAsALookupWouldOthersAreLeftOut) {
  std::vector<Rgba> pixels(300 * 200, Rgba{30, 60, 90, 255});
  const std::string picture = make_png(300, 200, pixels, {});
  auto png = pictures_.hold_picture("pages/p1/images/a.png", picture);
  auto tagged =
      pictures_.hold_picture("pages/p1/images/b.png", make_png(300, 200, pixels, {PNG_COLOR_TYPE_RGB, 8, false, true}));
  auto jpeg = pictures_.hold_picture("pages/p1/images/c.jpg", std::string("\xff\xd8\xff\xe0", 4) + "jpeg");
  ASSERT_TRUE(png && tagged && jpeg);

  // Of the four ids only the plain PNG gets previews: the JPEG is not a PNG, the sRGB-tagged one
  // is refused as in the test above, and 4242 is not held.
  auto made = make_picture_previews(store_, pictures_, {jpeg->id, png->id, tagged->id, 4242}, {128, 256, 512});
  ASSERT_EQ(made.size(), 1u);
  const std::string digest = sha256_hex(picture);
  // What making returns encodes the same as a later lookup of the stored previews.
  EXPECT_EQ(encode_found_previews(made), encode_found_previews(find_picture_previews(store_, pictures_, {png->id})));
  EXPECT_EQ(made[0].picture, png->id);
  EXPECT_EQ(made[0].width, 300u);
  ASSERT_EQ(made[0].previews.size(), 2u);
  // Step 512 is not smaller than 300 wide, so two previews remain, ordered 128 then 256; each URL
  // names the picture's digest and the step.
  EXPECT_EQ(made[0].previews[1].url, "brindlework://localhost/previews/" + digest + "-256");
  auto kept = store_.read({digest, 128});
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->type, "image/png");
  auto decoded = read_png_scaled(kept->bytes, 4096);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixels.width, 128u);
  EXPECT_EQ(decoded->pixels.height, 85u);
  EXPECT_NEAR(int(decoded->pixels.data[0]), 30, 1);
}

TEST(PreviewStepsFromJson, OnlyAListOfKnownStepsIsTaken) {
  EXPECT_EQ(*preview_steps_from_json(nlohmann::json::parse("[128, 2048]")), (std::vector<std::uint32_t>{128, 2048}));
  // Refused: a bare number, an unknown step, a negative, a fraction, a string, and 4294967424,
  // which is 2^32 + 128 and would read as 128 if cut to 32 bits.
  for (const char* text : {"128", "[100]", "[-128]", "[128.5]", "[\"128\"]", "[4294967424]"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(preview_steps_from_json(nlohmann::json::parse(text)));
  }
}

}  // namespace
}  // namespace brindlework

namespace brindlework {
namespace {

TEST_F(MakePicturePreviewsTest, AWithdrawnRequestMakesNothingAndCopiesOfOnePictureAreAllAnswered) {
  std::vector<Rgba> pixels(300 * 200, Rgba{30, 60, 90, 255});
  const std::string picture = make_png(300, 200, pixels, {});
  auto first = pictures_.hold_picture("pages/p1/images/a.png", picture);
  auto copy = pictures_.hold_picture("pages/p2/images/a.png", picture);
  ASSERT_TRUE(first && copy);

  PreviewRequests requests;
  // Withdrawing an id that was never begun has no effect on the later begin.
  requests.withdraw(7);  // not begun: nothing to withdraw
  // begin hands out a shared flag that withdraw sets; making and reading take its raw pointer and
  // check it.
  auto flag = requests.begin(7);
  EXPECT_FALSE(flag->load());
  requests.withdraw(7);
  EXPECT_TRUE(flag->load());
  EXPECT_TRUE(make_picture_previews(store_, pictures_, {first->id}, {128}, flag.get()).empty());
  EXPECT_TRUE(store_.stored(sha256_hex(picture)).empty());
  // Withdrawn while the rows are read: the read stops.
  EXPECT_FALSE(read_png_scaled(picture, 128, flag.get()));

  // Two holds of the same bytes each get an answer, though both share one digest and so one set of
  // stored files.
  auto made = make_picture_previews(store_, pictures_, {first->id, copy->id}, {128, 256});
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].previews.size(), 2u);
  EXPECT_EQ(encode_found_previews({made[1]}),
            encode_found_previews(find_picture_previews(store_, pictures_, {copy->id})));
}

}  // namespace
}  // namespace brindlework
