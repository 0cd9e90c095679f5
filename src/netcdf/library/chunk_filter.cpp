// Built with the netCDF library, as the writer that stores the chunks is.
#include "netcdf/chunk_filter.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace dovix {

namespace {

constexpr std::size_t float_octets = sizeof(float);
// The floats shuffled at a time, a byte plane's piece: the deflate takes them from a room
// this size rather than from a shuffled copy of the whole field.
constexpr std::size_t shuffle_block = 16384;

void reserve(FilteredChunk& chunk, std::size_t octets) {
  if (chunk.capacity >= octets) return;
  // Not value-initialised: the pages a chunk never reaches stay untouched.
  std::unique_ptr<unsigned char[]> room(new unsigned char[octets]);
  if (chunk.size > 0) std::memcpy(room.get(), chunk.octets.get(), chunk.size);
  chunk.octets = std::move(room);
  chunk.capacity = octets;
}

// Byte plane `plane` of floats [first, first + n) of `octets`.
void shuffle_piece(const unsigned char* octets, std::size_t plane, std::size_t first, std::size_t n,
                   unsigned char* out) {
  const unsigned char* in = octets + first * float_octets + plane;
  for (std::size_t i = 0; i < n; ++i) out[i] = in[i * float_octets];
}

}  // namespace

struct ChunkFilter::Stream {
  z_stream z{};
  bool open = false;
  unsigned char block[shuffle_block];

  ~Stream() {
    if (open) deflateEnd(&z);
  }
};

ChunkFilter::ChunkFilter(const NetcdfCompression& compression)
    : compression_(compression), stream_(std::make_unique<Stream>()) {
  if (compression_.deflate == 0) return;
  // As compress2: the zlib header and trailer, a window of 32 KiB, the default strategy.
  const int status = deflateInit(&stream_->z, compression_.deflate);
  if (status == Z_MEM_ERROR) throw std::bad_alloc();
  if (status != Z_OK)
    throw NetcdfError("deflate: zlib refuses level " + std::to_string(compression_.deflate));
  stream_->open = true;
}

ChunkFilter::~ChunkFilter() = default;

void ChunkFilter::apply(const float* values, std::size_t count, FilteredChunk& chunk) {
  const auto* octets = reinterpret_cast<const unsigned char*>(values);
  const std::size_t raw = count * float_octets;
  chunk.size = 0;
  if (compression_.deflate == 0) {
    reserve(chunk, raw);
    if (!compression_.shuffle) {
      std::memcpy(chunk.octets.get(), octets, raw);
    } else {
      for (std::size_t plane = 0; plane < float_octets; ++plane) {
        shuffle_piece(octets, plane, 0, count, chunk.octets.get() + plane * count);
      }
    }
    chunk.size = raw;
    return;
  }

  z_stream& z = stream_->z;
  if (deflateReset(&z) != Z_OK) throw NetcdfError("deflate: zlib cannot start a chunk");
  reserve(chunk, deflateBound(&z, static_cast<uLong>(raw)));
  constexpr std::size_t most = std::numeric_limits<uInt>::max() / 2;
  // Feeds `n` octets to the stream, the last with Z_FINISH, taking room as it needs it.
  auto feed = [&](const unsigned char* in, std::size_t n, bool last) {
    for (;;) {
      const std::size_t now = std::min(n, most);
      z.next_in = const_cast<unsigned char*>(in);
      z.avail_in = static_cast<uInt>(now);
      in += now;
      n -= now;
      const int flush = last && n == 0 ? Z_FINISH : Z_NO_FLUSH;
      for (;;) {
        if (chunk.size == chunk.capacity) reserve(chunk, chunk.capacity + chunk.capacity / 2 + 64);
        const std::size_t room = std::min(chunk.capacity - chunk.size, most);
        z.next_out = chunk.octets.get() + chunk.size;
        z.avail_out = static_cast<uInt>(room);
        const int status = deflate(&z, flush);
        chunk.size += room - z.avail_out;
        if (status == Z_STREAM_END) return;
        if (status != Z_OK && status != Z_BUF_ERROR) {
          throw NetcdfError("deflate: zlib failed on a chunk");
        }
        if (z.avail_in == 0 && z.avail_out > 0) break;  // all taken, more input wanted
      }
      if (n == 0 && flush == Z_NO_FLUSH) return;
    }
  };
  if (!compression_.shuffle || count == 0) {
    feed(octets, raw, true);
    return;
  }
  for (std::size_t plane = 0; plane < float_octets; ++plane) {
    for (std::size_t first = 0; first < count; first += shuffle_block) {
      const std::size_t n = std::min(shuffle_block, count - first);
      shuffle_piece(octets, plane, first, n, stream_->block);
      feed(stream_->block, n, plane + 1 == float_octets && first + n == count);
    }
  }
}

}  // namespace dovix
