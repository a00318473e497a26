// Encryption and compression of byte strings, as the resource pack stores its
// entries. Text and bytes are both std::string here: text is its UTF-8 bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "dazuz/errors.h"

namespace dazuz::data {

// The algorithm argument of compress and decompress.
inline constexpr int ZLIB = 1;  // zlib stream (RFC 1950); the default
inline constexpr int LZMA = 2;  // .xz stream, LZMA2, CRC-64 check
inline constexpr int BZ2 = 3;   // bzip2 stream

// Raised, without a message, for an algorithm that is none of the above.
using dazuz::unsupportedAlgorithm;

// The 16-byte initialisation vector, drawn fresh for every encryption,
// followed by the AES-256-CFB8 ciphertext (as long as the data). The AES key
// is the SHA-256 digest of the key bytes.
std::string encrypt(std::string_view data, std::string_view key);

// The inverse of encrypt. Nothing is checked: a wrong key gives other bytes
// of the same length. Fewer than 16 bytes (no whole vector) is an
// InvalidArgument.
std::string decrypt(std::string_view data, std::string_view key);

// The whole data compressed in one call; the level goes to the library as
// given (zlib -1..9, xz preset 0..9, bzip2 block size 1..9), anything else is
// an InvalidArgument.
std::string compress(std::string_view data, int algorithm = ZLIB, int compression_level = 6);

// No sound comes near this much decompressed data: beyond it an entry is
// damaged (or made to exhaust memory), never real.
inline constexpr std::size_t max_decompressed_size = std::size_t{256} << 20;

// Data that decompresses to more than the ceiling asked for.
class SizeLimitExceeded : public CompressionError {
 public:
  using CompressionError::CompressionError;
};

// Damaged, truncated or foreign data is a CompressionError, and data that
// decompresses to more than max_size bytes a SizeLimitExceeded (found as the
// output passes it: memory for max_size bytes is never taken up front). LZMA takes .xz and
// the older .lzma format; LZMA and BZ2 join concatenated streams.
std::string decompress(std::string_view data, int algorithm = ZLIB,
                       std::size_t max_size = max_decompressed_size);

// How many bytes decompress would give, found by decompressing through a
// small buffer that is never kept: as fast as decompression gets, in no more
// memory than the compressed data. The same errors as decompress.
std::size_t decompressed_size(std::string_view data, int algorithm = ZLIB,
                              std::size_t max_size = max_decompressed_size);

// decompressed_size for a zlib stream that arrives in pieces, so that data
// too large to hold can be measured as it is read.
class DecompressedSizeCounter {
 public:
  explicit DecompressedSizeCounter(std::size_t max_size = max_decompressed_size);
  ~DecompressedSizeCounter();
  DecompressedSizeCounter(const DecompressedSizeCounter&) = delete;
  DecompressedSizeCounter& operator=(const DecompressedSizeCounter&) = delete;

  // The next piece, in order. True once the stream has ended: what follows
  // it is never read (decompress ignores it too). decompress's errors, as
  // soon as the pieces so far show them.
  bool feed(std::string_view piece);
  // The size, once the stream has ended; before, the CompressionError of
  // data cut short.
  std::size_t total() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace dazuz::data
