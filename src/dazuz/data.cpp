#include "dazuz/data.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/crypto.h"

namespace dazuz::data {
namespace {

constexpr std::size_t kIvSize = 16;

// The libraries count in 32-bit units: feed them at most this much at a time.
constexpr std::size_t kMaxStep = UINT_MAX;

// Output that grows as a streaming codec asks for room. The working buffer is
// left uninitialised and the result is copied out at its exact size, so a
// generous first guess costs neither zero-filling nor memory kept afterwards.
// With a limit, the buffer never grows past one byte more than the limit, and
// the byte that would pass it is a CompressionError.
class Sink {
 public:
  explicit Sink(std::size_t expected, std::size_t limit = SIZE_MAX)
      : limit_(limit),
        size_(std::min(std::max<std::size_t>(expected, 4096), cap())),
        buf_(new char[size_]) {}
  // Free room after what is written so far (never none).
  char* room() {
    if (used_ == size_) {
      const std::size_t bigger_size = size_ > cap() / 2 ? cap() : size_ * 2;
      std::unique_ptr<char[]> bigger(new char[bigger_size]);
      std::memcpy(bigger.get(), buf_.get(), used_);
      buf_ = std::move(bigger);
      size_ = bigger_size;
    }
    return buf_.get() + used_;
  }
  std::size_t room_size() const { return std::min(size_ - used_, kMaxStep); }
  void wrote(std::size_t n) {
    used_ += n;
    if (used_ > limit_)
      throw SizeLimitExceeded("the data decompresses to more than " + std::to_string(limit_) + " bytes");
  }
  std::string take() const { return std::string(buf_.get(), used_); }

 private:
  std::size_t cap() const { return limit_ == SIZE_MAX ? SIZE_MAX : limit_ + 1; }

  std::size_t limit_;
  std::size_t size_;
  std::unique_ptr<char[]> buf_;
  std::size_t used_ = 0;
};

// A zlib, bzip2 or xz stream, ended however the function using it is left
// (an uninitialised one too: each library ends an all-zero stream harmlessly).
template <class S, auto End>
class Stream {
 public:
  Stream() = default;
  ~Stream() { End(&s); }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  S s{};
};

// ---- zlib ----

[[noreturn]] void zlib_fail(const z_stream& s, int rc) {
  throw CompressionError(std::string("zlib: ") + (s.msg ? s.msg : zError(rc)));
}

std::string zlib_compress(std::string_view in, int level) {
  if (level < -1 || level > 9) throw InvalidArgument("Bad compression level");
  Stream<z_stream, deflateEnd> stream;
  z_stream& s = stream.s;
  int rc = deflateInit2(&s, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
  if (rc != Z_OK) throw CompressionError("zlib: cannot start the compressor");
  Sink out(deflateBound(&s, static_cast<uLong>(std::min(in.size(), kMaxStep))));
  std::size_t pos = 0;
  do {
    std::size_t step = std::min(in.size() - pos, kMaxStep);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data() + pos));
    s.avail_in = static_cast<uInt>(step);
    pos += step;
    const int flush = pos == in.size() ? Z_FINISH : Z_NO_FLUSH;
    do {
      s.next_out = reinterpret_cast<Bytef*>(out.room());
      s.avail_out = static_cast<uInt>(out.room_size());
      uInt before = s.avail_out;
      rc = deflate(&s, flush);
      out.wrote(before - s.avail_out);
      if (rc == Z_STREAM_ERROR) zlib_fail(s, rc);
    } while (flush == Z_FINISH ? rc != Z_STREAM_END : s.avail_in > 0);
  } while (pos < in.size());
  return out.take();
}

// Inflates a zlib stream that may arrive in pieces into out (room(),
// room_size(), wrote(n), as Sink has them).
class ZlibInflater {
 public:
  ZlibInflater() {
    // Window up to 15 bits with the zlib header: raw DEFLATE and gzip are refused.
    if (inflateInit2(&stream_.s, 15) != Z_OK) throw CompressionError("zlib: cannot start the decompressor");
  }

  // The next piece of the stream; true once the stream has ended, after
  // which nothing more is read.
  template <class Out>
  bool feed(std::string_view in, Out& out) {
    z_stream& s = stream_.s;
    std::size_t pos = 0;
    while (!ended_) {
      if (s.avail_in == 0 && pos < in.size()) {
        std::size_t step = std::min(in.size() - pos, kMaxStep);
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data() + pos));
        s.avail_in = static_cast<uInt>(step);
        pos += step;
      }
      s.next_out = reinterpret_cast<Bytef*>(out.room());
      s.avail_out = static_cast<uInt>(out.room_size());
      uInt before = s.avail_out;
      int rc = inflate(&s, Z_NO_FLUSH);
      out.wrote(before - s.avail_out);
      if (rc == Z_STREAM_END) ended_ = true;
      else if (rc == Z_BUF_ERROR && s.avail_in == 0 && pos == in.size()) return false;  // wants the next piece
      else if (rc != Z_OK && rc != Z_BUF_ERROR) zlib_fail(s, rc);
    }
    return true;
  }
  bool ended() const { return ended_; }

 private:
  Stream<z_stream, inflateEnd> stream_;
  bool ended_ = false;
};

[[noreturn]] void zlib_truncated() { throw CompressionError("zlib: incomplete or truncated stream"); }

// Inflates a whole zlib stream into out; anything after the stream is not read.
template <class Out>
void zlib_inflate(std::string_view in, Out& out) {
  ZlibInflater inflater;
  if (!inflater.feed(in, out)) zlib_truncated();
}

// Output that is only counted: each piece is written over the last.
class Counter {
 public:
  explicit Counter(std::size_t limit) : limit_(limit) {}
  char* room() { return scratch_.get(); }
  std::size_t room_size() const { return kScratch; }
  void wrote(std::size_t n) {
    total_ += n;
    if (total_ > limit_)
      throw SizeLimitExceeded("the data decompresses to more than " + std::to_string(limit_) + " bytes");
  }
  std::size_t total() const { return total_; }

 private:
  // Small enough to stay in the processor's cache.
  static constexpr std::size_t kScratch = 64 * 1024;
  std::size_t limit_;
  std::size_t total_ = 0;
  std::unique_ptr<char[]> scratch_{new char[kScratch]};
};

std::string zlib_decompress(std::string_view in, std::size_t limit) {
  Sink out(in.size() * 3, limit);
  zlib_inflate(in, out);
  return out.take();
}

// ---- xz / lzma ----

const char* lzma_message(lzma_ret rc) {
  switch (rc) {
    case LZMA_MEM_ERROR: return "lzma: out of memory";
    case LZMA_FORMAT_ERROR: return "lzma: input format not supported";
    case LZMA_OPTIONS_ERROR: return "lzma: invalid or unsupported options";
    case LZMA_DATA_ERROR: return "lzma: corrupt input data";
    case LZMA_BUF_ERROR: return "lzma: compressed data ended before the end-of-stream marker";
    case LZMA_UNSUPPORTED_CHECK: return "lzma: unsupported integrity check";
    default: return "lzma: internal error";
  }
}

class LzmaStream {
 public:
  lzma_stream* get() { return &s_; }

  // Runs the coder over in[pos..] until its stream ends; returns the
  // position after that stream.
  std::size_t run(std::string_view in, std::size_t pos, Sink& out) {
    s_.next_in = reinterpret_cast<const uint8_t*>(in.data()) + pos;
    s_.avail_in = in.size() - pos;
    lzma_ret rc = LZMA_OK;
    while (rc != LZMA_STREAM_END) {
      s_.next_out = reinterpret_cast<uint8_t*>(out.room());
      s_.avail_out = out.room_size();
      std::size_t before = s_.avail_out;
      rc = lzma_code(&s_, LZMA_FINISH);
      out.wrote(before - s_.avail_out);
      if (rc != LZMA_OK && rc != LZMA_STREAM_END) throw CompressionError(lzma_message(rc));
    }
    return in.size() - s_.avail_in;
  }

 private:
  Stream<lzma_stream, lzma_end> stream_;  // all zero: LZMA_STREAM_INIT
  lzma_stream& s_ = stream_.s;
};

std::string lzma_compress(std::string_view in, int preset) {
  if (preset < 0 || preset > 9)
    throw InvalidArgument("Invalid compression preset: " + std::to_string(preset));
  LzmaStream s;
  lzma_ret rc = lzma_easy_encoder(s.get(), static_cast<uint32_t>(preset), LZMA_CHECK_CRC64);
  if (rc != LZMA_OK) throw CompressionError(lzma_message(rc));
  Sink out(lzma_stream_buffer_bound(in.size()));
  s.run(in, 0, out);
  return out.take();
}

// .xz or .lzma streams one after another, their output joined.
std::string lzma_decompress(std::string_view in, std::size_t limit) {
  Sink out(in.size() * 3, limit);
  std::size_t pos = 0;
  do {
    LzmaStream s;
    lzma_ret rc = lzma_auto_decoder(s.get(), UINT64_MAX, 0);
    if (rc != LZMA_OK) throw CompressionError(lzma_message(rc));
    pos = s.run(in, pos, out);
  } while (pos < in.size());
  return out.take();
}

// ---- bzip2 ----

std::string bz2_message(int rc) {
  switch (rc) {
    case BZ_MEM_ERROR: return "bz2: out of memory";
    case BZ_DATA_ERROR:
    case BZ_DATA_ERROR_MAGIC: return "bz2: invalid data stream";
    case BZ_PARAM_ERROR: return "bz2: invalid parameter";
    default: return "bz2: internal error " + std::to_string(rc);
  }
}

std::string bz2_compress(std::string_view in, int level) {
  if (level < 1 || level > 9) throw InvalidArgument("compresslevel must be between 1 and 9");
  Stream<bz_stream, BZ2_bzCompressEnd> stream;
  bz_stream& s = stream.s;
  int rc = BZ2_bzCompressInit(&s, level, 0, 0);
  if (rc != BZ_OK) throw CompressionError(bz2_message(rc));
  Sink out(in.size() + in.size() / 100 + 600);
  std::size_t pos = 0;
  do {
    std::size_t step = std::min(in.size() - pos, kMaxStep);
    s.next_in = const_cast<char*>(in.data()) + pos;
    s.avail_in = static_cast<unsigned>(step);
    pos += step;
    const int action = pos == in.size() ? BZ_FINISH : BZ_RUN;
    do {
      s.next_out = out.room();
      s.avail_out = static_cast<unsigned>(out.room_size());
      unsigned before = s.avail_out;
      rc = BZ2_bzCompress(&s, action);
      out.wrote(before - s.avail_out);
      if (rc < 0) throw CompressionError(bz2_message(rc));
    } while (action == BZ_FINISH ? rc != BZ_STREAM_END : s.avail_in > 0);
  } while (pos < in.size());
  return out.take();
}

// bzip2 streams one after another, their output joined.
std::string bz2_decompress(std::string_view in, std::size_t limit) {
  Sink out(in.size() * 3, limit);
  std::size_t pos = 0;
  do {
    Stream<bz_stream, BZ2_bzDecompressEnd> stream;
    bz_stream& s = stream.s;
    int rc = BZ2_bzDecompressInit(&s, 0, 0);
    if (rc != BZ_OK) throw CompressionError(bz2_message(rc));
    while (rc != BZ_STREAM_END) {
      if (s.avail_in == 0) {
        if (pos == in.size())
          throw CompressionError("bz2: compressed data ended before the end-of-stream marker");
        std::size_t step = std::min(in.size() - pos, kMaxStep);
        s.next_in = const_cast<char*>(in.data()) + pos;
        s.avail_in = static_cast<unsigned>(step);
        pos += step;
      }
      s.next_out = out.room();
      s.avail_out = static_cast<unsigned>(out.room_size());
      unsigned before = s.avail_out;
      rc = BZ2_bzDecompress(&s);
      out.wrote(before - s.avail_out);
      if (rc != BZ_OK && rc != BZ_STREAM_END) throw CompressionError(bz2_message(rc));
    }
    pos -= s.avail_in;
  } while (pos < in.size());
  return out.take();
}

}  // namespace

std::string encrypt(std::string_view data, std::string_view key) {
  const std::string iv = platform::crypto::random_bytes(kIvSize);
  std::string out;
  out.reserve(kIvSize + data.size());
  out += iv;
  out += platform::crypto::aes256_cfb8_encrypt(platform::crypto::sha256(key), iv, data);
  return out;
}

std::string decrypt(std::string_view data, std::string_view key) {
  if (data.size() < kIvSize)
    throw InvalidArgument("Invalid IV size (" + std::to_string(data.size()) + ") for CFB8.");
  return platform::crypto::aes256_cfb8_decrypt(platform::crypto::sha256(key), data.substr(0, kIvSize),
                                               data.substr(kIvSize));
}

std::string compress(std::string_view data, int algorithm, int compression_level) {
  switch (algorithm) {
    case ZLIB: return zlib_compress(data, compression_level);
    case LZMA: return lzma_compress(data, compression_level);
    case BZ2: return bz2_compress(data, compression_level);
    default: throw unsupportedAlgorithm();
  }
}

std::string decompress(std::string_view data, int algorithm, std::size_t max_size) {
  switch (algorithm) {
    case ZLIB: return zlib_decompress(data, max_size);
    case LZMA: return lzma_decompress(data, max_size);
    case BZ2: return bz2_decompress(data, max_size);
    default: throw unsupportedAlgorithm();
  }
}

std::size_t decompressed_size(std::string_view data, int algorithm, std::size_t max_size) {
  if (algorithm != ZLIB) return decompress(data, algorithm, max_size).size();
  DecompressedSizeCounter counter(max_size);
  counter.feed(data);
  return counter.total();
}

struct DecompressedSizeCounter::State {
  explicit State(std::size_t limit) : out(limit) {}
  ZlibInflater inflater;
  Counter out;
};

DecompressedSizeCounter::DecompressedSizeCounter(std::size_t max_size)
    : state_(std::make_unique<State>(max_size)) {}

DecompressedSizeCounter::~DecompressedSizeCounter() = default;

bool DecompressedSizeCounter::feed(std::string_view piece) { return state_->inflater.feed(piece, state_->out); }

std::size_t DecompressedSizeCounter::total() const {
  if (!state_->inflater.ended()) zlib_truncated();
  return state_->out.total();
}

}  // namespace dazuz::data
