/*
 * Turns one zip entry's compressed bytes into decoded output for each supported method. It pulls
 * input in chunks from EntryInput and writes into an OutputBuffer that stops at the caller's cap.
 * decode_entry_data dispatches on the method: stored data is copied, Deflate64 goes to
 * inflate_stream, and the other methods go through their libraries via top_up and pump. Reaching
 * the cap ends decoding successfully even when the stream holds more. Input that ends before the
 * stream does is reported as truncated.
 */
#include "zip/codecs.hpp"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#include "lib/utf8.hpp"
#include "zip/inflater.hpp"
#include "zip/zip_format.hpp"
#include "zip/zip_reader.hpp"

namespace brindlework::zip {
namespace {

// The codec libraries count buffer sizes in unsigned int.
constexpr std::size_t kMaxStep = std::size_t{1} << 30;
// An XZ stream may ask for a large dictionary; beyond this it is refused rather than allocated.
constexpr std::uint64_t kXzMemoryLimit = std::uint64_t{512} << 20;

CommandError corrupt(const std::string& name, const std::string& reason) {
  return CommandError::io("invalid compressed data (" + reason + "): " + clip_for_message(name));
}
CommandError truncated(const std::string& name) { return corrupt(name, "unexpected end of data"); }

// Fetches the next chunk once the current one is used up; an empty chunk marks the end of the entry.
Status top_up(EntryInput& input, std::string_view& in, bool& input_ended) {
  // Refills only after the previous chunk is fully consumed, so bytes a codec left unread are
  // offered again. After the empty end chunk, next() is never called again.
  if (!in.empty() || input_ended) return success();
  auto chunk = input.next();
  if (!chunk) return chunk.error();
  in = *chunk;
  input_ended = in.empty();
  return success();
}

// Shared loop shape of the streaming libraries: keep the input topped up, give the codec the free
// output space, stop at the stream's end or when the output is full. `step` returns true once the
// stream has ended and sets `stalled` when it made no progress for lack of input.
template <typename Step>
Status pump(EntryInput& input, OutputBuffer& output, const std::string& name, std::string_view& in, Step step) {
  bool input_ended = false;
  for (;;) {
    if (auto topped = top_up(input, in, input_ended); !topped) return topped;
    // Checked after topping up and before the step, so a step never runs with zero room.
    if (output.full()) return success();
    std::span<char> room = output.room();
    // Clamped so the casts to unsigned int inside each step stay in range. The rest of the room is
    // offered on later iterations.
    const std::size_t room_size = std::min(room.size(), kMaxStep);
    std::size_t produced = 0;
    bool stalled = false;
    auto ended = step(room.data(), room_size, input_ended, produced, stalled);
    if (!ended) return ended.error();
    output.commit(produced);
    if (*ended) return success();
    // A stall before the input ends loops back to fetch the next chunk. A stall after it means the
    // stream stopped short.
    if (stalled && input_ended) return truncated(name);
  }
}

Status decode_stored(EntryInput& input, OutputBuffer& output) {
  // Input beyond the cap is left unread. Input that ends early ends the copy without an error,
  // since stored data has no end marker of its own.
  while (!output.full()) {
    auto chunk = input.next();
    if (!chunk) return chunk.error();
    if (chunk->empty()) break;
    std::string_view left = *chunk;
    while (!left.empty() && !output.full()) {
      std::span<char> room = output.room();
      const std::size_t count = std::min(room.size(), left.size());
      std::copy_n(left.data(), count, room.data());
      output.commit(count);
      left.remove_prefix(count);
    }
  }
  return success();
}

Status decode_deflate(EntryInput& input, OutputBuffer& output, const std::string& name) {
  z_stream stream{};
  // Negative window bits select raw Deflate, with no zlib header or checksum.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return CommandError::io("cannot start the deflate decoder");
  // inflateEnd runs on every return path, including errors from pump.
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&stream, inflateEnd);
  std::string_view in;
  return pump(input, output, name, in,
              [&](char* out, std::size_t room, bool, std::size_t& produced, bool& stalled) -> Result<bool> {
                stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
                stream.avail_in = static_cast<uInt>(std::min(in.size(), kMaxStep));
                stream.next_out = reinterpret_cast<Bytef*>(out);
                stream.avail_out = static_cast<uInt>(room);
                const std::size_t given = stream.avail_in;
                const int rc = inflate(&stream, Z_NO_FLUSH);
                // Only the consumed bytes are removed from the view; any remainder stays for the
                // next step.
                in.remove_prefix(given - stream.avail_in);
                produced = room - stream.avail_out;
                if (rc == Z_STREAM_END) return true;
                // zlib returns Z_BUF_ERROR when it can make no progress, which here means it needs
                // more input.
                if (rc == Z_BUF_ERROR) {
                  stalled = true;
                  return false;
                }
                if (rc != Z_OK) return corrupt(name, stream.msg ? stream.msg : "deflate");
                // Also a stall when zlib returned Z_OK yet took no input and wrote nothing.
                stalled = produced == 0 && given == stream.avail_in;
                return false;
              });
}

Status decode_bzip2(EntryInput& input, OutputBuffer& output, const std::string& name) {
  bz_stream stream{};
  if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) return CommandError::io("cannot start the bzip2 decoder");
  std::unique_ptr<bz_stream, int (*)(bz_stream*)> guard(&stream, BZ2_bzDecompressEnd);
  std::string_view in;
  return pump(input, output, name, in,
              [&](char* out, std::size_t room, bool, std::size_t& produced, bool& stalled) -> Result<bool> {
                stream.next_in = const_cast<char*>(in.data());
                stream.avail_in = static_cast<unsigned>(std::min(in.size(), kMaxStep));
                stream.next_out = out;
                stream.avail_out = static_cast<unsigned>(room);
                const std::size_t given = stream.avail_in;
                const int rc = BZ2_bzDecompress(&stream);
                in.remove_prefix(given - stream.avail_in);
                produced = room - stream.avail_out;
                if (rc == BZ_STREAM_END) return true;
                if (rc != BZ_OK) return corrupt(name, "bzip2 error " + std::to_string(rc));
                // bzip2 has no separate no-progress code, so a stall is recognised by nothing
                // consumed and nothing produced.
                stalled = produced == 0 && given == stream.avail_in;
                return false;
              });
}

std::string lzma_reason(lzma_ret rc) {
  switch (rc) {
    case LZMA_MEM_ERROR: return "out of memory";
    case LZMA_MEMLIMIT_ERROR: return "needs too much memory";
    case LZMA_FORMAT_ERROR: return "not an xz stream";
    case LZMA_OPTIONS_ERROR: return "unsupported lzma options";
    case LZMA_DATA_ERROR: return "lzma data error";
    case LZMA_BUF_ERROR: return "unexpected end of data";
    default: return "lzma error " + std::to_string(static_cast<int>(rc));
  }
}

// Runs a liblzma decoder that the caller has already set up. The guard calls lzma_end on every
// exit from pump.
Status run_lzma(lzma_stream& stream, EntryInput& input, OutputBuffer& output, const std::string& name,
                std::string_view in) {
  std::unique_ptr<lzma_stream, void (*)(lzma_stream*)> guard(&stream, lzma_end);
  return pump(input, output, name, in,
              [&](char* out, std::size_t room, bool input_ended, std::size_t& produced, bool& stalled) -> Result<bool> {
                stream.next_in = reinterpret_cast<const std::uint8_t*>(in.data());
                stream.avail_in = in.size();
                stream.next_out = reinterpret_cast<std::uint8_t*>(out);
                stream.avail_out = room;
                const std::size_t given = stream.avail_in;
                // Once the entry's input has ended, LZMA_FINISH tells liblzma that no more input
                // will come.
                const lzma_ret rc = lzma_code(&stream, input_ended ? LZMA_FINISH : LZMA_RUN);
                in.remove_prefix(given - stream.avail_in);
                produced = room - stream.avail_out;
                if (rc == LZMA_STREAM_END) return true;
                if (rc == LZMA_BUF_ERROR) {
                  stalled = true;
                  return false;
                }
                if (rc != LZMA_OK) return corrupt(name, lzma_reason(rc));
                stalled = produced == 0 && given == stream.avail_in;
                return false;
              });
}

// The zip form of LZMA: a version (2 bytes), the properties' size (2 bytes, always 5), the properties,
// then a raw LZMA1 stream that ends either at the declared size or at an end marker (flag bit 1).
Status decode_lzma(const DecodeJob& job, EntryInput& input, OutputBuffer& output, std::uint64_t cap) {
  // The header holds a two-byte version, which is skipped, and the properties size, which must be
  // 5. take() may park the rest of a chunk in input, so the raw decoder started below still sees
  // every byte after the properties.
  auto header = input.take(4);
  if (!header) return header.error();
  if (header->size() < 4) return truncated(job.name);
  format::FieldReader fields(*header);
  fields.skip(2);
  if (fields.u16() != 5) return corrupt(job.name, "unexpected lzma properties size");
  auto props = input.take(5);
  if (!props) return props.error();
  if (props->size() < 5) return truncated(job.name);

  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
  if (lzma_properties_decode(&filters[0], nullptr, reinterpret_cast<const std::uint8_t*>(props->data()), 5) !=
      LZMA_OK) {
    return corrupt(job.name, "invalid lzma properties");
  }
  // liblzma allocated the options with its default allocator, so they are freed with std::free
  // when this function returns.
  std::unique_ptr<void, void (*)(void*)> options_guard(filters[0].options, std::free);
  auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
  // Nothing decoded can reach further back than the output's cap, so a larger dictionary is never needed.
  options->dict_size =
      static_cast<std::uint32_t>(std::clamp<std::uint64_t>(cap, LZMA_DICT_SIZE_MIN, options->dict_size));
  // Accepts an end marker even when a size is known, so streams that carry both still decode.
  options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
  const bool end_marker = (job.flags & format::kFlagLzmaEndMarker) != 0;
  // With the end-marker flag set, the size is unknown and only the marker ends the stream.
  // Otherwise the declared uncompressed size ends it.
  lzma_set_ext_size(*options, end_marker ? UINT64_MAX : job.declared_size);

  lzma_stream stream = LZMA_STREAM_INIT;
  const lzma_ret rc = lzma_raw_decoder(&stream, filters);
  if (rc != LZMA_OK) return corrupt(job.name, lzma_reason(rc));
  return run_lzma(stream, input, output, job.name, {});
}

Status decode_xz(const DecodeJob& job, EntryInput& input, OutputBuffer& output) {
  lzma_stream stream = LZMA_STREAM_INIT;
  // LZMA_CONCATENATED decodes several xz streams in a row as one. A stream needing more memory
  // than the limit fails with a memory-limit error.
  const lzma_ret rc = lzma_stream_decoder(&stream, kXzMemoryLimit, LZMA_CONCATENATED);
  if (rc != LZMA_OK) return corrupt(job.name, lzma_reason(rc));
  return run_lzma(stream, input, output, job.name, {});
}

Status decode_zstd(const DecodeJob& job, EntryInput& input, OutputBuffer& output) {
  std::unique_ptr<ZSTD_DStream, std::size_t (*)(ZSTD_DStream*)> stream(ZSTD_createDStream(), ZSTD_freeDStream);
  if (!stream) return CommandError::io("cannot start the zstandard decoder");
  std::string_view in;
  bool input_ended = false;
  // True when the last call that moved any bytes finished a frame. Input ending at that point is
  // then a clean end rather than a cut-off frame.
  bool between_frames = false;
  for (;;) {
    if (auto topped = top_up(input, in, input_ended); !topped) return topped;
    if (output.full()) return success();
    if (input_ended && in.empty() && between_frames) return success();
    std::span<char> room = output.room();
    ZSTD_inBuffer source{in.data(), in.size(), 0};
    ZSTD_outBuffer target{room.data(), room.size(), 0};
    // 0 once a frame is complete and flushed; several frames may follow one another.
    const std::size_t hint = ZSTD_decompressStream(stream.get(), &target, &source);
    if (ZSTD_isError(hint)) return corrupt(job.name, ZSTD_getErrorName(hint));
    in.remove_prefix(source.pos);
    output.commit(target.pos);
    const bool progressed = source.pos > 0 || target.pos > 0;
    if (progressed) between_frames = hint == 0;
    // Suppose the input ends mid-frame: the next call consumes and writes nothing while
    // between_frames is false, so the entry is truncated. Had the last frame closed, the earlier
    // check would already have returned success.
    if (input_ended && in.empty() && !progressed && !between_frames) return truncated(job.name);
  }
}

}  // namespace

bool is_supported_method(std::uint16_t method) {
  switch (method) {
    case kMethodStored:
    case kMethodDeflate:
    case kMethodDeflate64:
    case kMethodBzip2:
    case kMethodLzma:
    // Both zstd method numbers share one decoder.
    case kMethodZstdLegacy:
    case kMethodZstd:
    case kMethodXz: return true;
    default: return false;
  }
}

Status decode_entry_data(const DecodeJob& job, EntryInput& input, OutputBuffer& output) {
  switch (job.method) {
    case kMethodStored: return decode_stored(input, output);
    case kMethodDeflate: return decode_deflate(input, output, job.name);
    case kMethodDeflate64: return inflate_stream(DeflateVariant::Deflate64, input, output, job.name);
    case kMethodBzip2: return decode_bzip2(input, output, job.name);
    // The output cap is passed so the LZMA dictionary can be sized to it.
    case kMethodLzma: return decode_lzma(job, input, output, output.cap());
    case kMethodZstdLegacy:
    case kMethodZstd: return decode_zstd(job, input, output);
    case kMethodXz: return decode_xz(job, input, output);
    default:
      return CommandError::zip("compression method " + std::to_string(job.method) + " is not supported: " + job.name);
  }
}

}  // namespace brindlework::zip
