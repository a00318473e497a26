#include "dazuz/data.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/crypto.h"
#include "support/bytes.h"

using testsupport::hex;
using testsupport::unhex;
namespace data = dazuz::data;

namespace {

std::string sample(std::size_t n, unsigned seed = 1) {
  // Sound-like: a slow wave with a little noise, so every codec has work to do.
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i / 7) % 50 + gen() % 4);
  return s;
}

}  // namespace

// ---- encryption ----

TEST(Encrypt, KnownAnswer) {
  // Made once with the openssl command line, outside this code:
  //   K=$(printf %s 'pack known answer key' | openssl dgst -sha256 -r | cut -c1-64)
  //   printf %s 'the quick brown fox' |
  //     openssl enc -aes-256-cfb8 -K $K -iv 4597ee0b4ab1e79bac147308d5e9c6a0
  // The blob is the vector followed by that ciphertext.
  const std::string key_text = "pack known answer key";
  const std::string k = unhex("4ab8b275bc1a24056987798fb6d2043808243de4918907d3ca5783bcef45fe4c");
  const std::string blob = unhex("4597ee0b4ab1e79bac147308d5e9c6a0 8fc3345955f8b8b5ab225263690a4a3793ad0f");
  EXPECT_EQ(data::decrypt(blob, key_text), "the quick brown fox");
  // encrypt draws its own vector and puts it first: what follows decrypts
  // under that same K.
  const std::string mine = data::encrypt("the quick brown fox", key_text);
  ASSERT_EQ(mine.size(), 16u + 19u);
  EXPECT_EQ(platform::crypto::aes256_cfb8_decrypt_serial(k, mine.substr(0, 16), mine.substr(16)),
            "the quick brown fox");
}

TEST(Encrypt, SizesAndEmptyData) {
  EXPECT_EQ(data::encrypt("", "k").size(), 16u);
  EXPECT_EQ(data::decrypt(std::string(16, 'x'), "k"), "");
  EXPECT_EQ(data::encrypt(std::string(1000, 'a'), "k").size(), 1016u);
  for (std::size_t n : {1u, 15u, 16u, 17u, 255u})
    EXPECT_EQ(data::encrypt(std::string(n, 'a'), "k").size(), n + 16) << n;
}

TEST(Encrypt, FreshVectorEveryCall) {
  const std::string a = data::encrypt("same data", "key"), b = data::encrypt("same data", "key");
  EXPECT_NE(a.substr(0, 16), b.substr(0, 16));
  EXPECT_NE(a, b);
  EXPECT_EQ(data::decrypt(a, "key"), "same data");
  EXPECT_EQ(data::decrypt(b, "key"), "same data");
}

TEST(Encrypt, TextKeyIsItsUtf8Bytes) {
  const std::string text_key = "schlüssel";  // UTF-8 in the source
  const std::string bytes_key = "schl\xc3\xbc" "ssel";
  EXPECT_EQ(data::decrypt(data::encrypt("x y z", text_key), bytes_key), "x y z");
}

TEST(Encrypt, WrongKeyGivesOtherBytesOfTheSameLength) {
  const std::string plain = sample(500);
  const std::string out = data::decrypt(data::encrypt(plain, "right"), "wrong");
  EXPECT_EQ(out.size(), plain.size());
  EXPECT_NE(out, plain);
}

TEST(Encrypt, ShortBlobIsAnInvalidArgument) {
  EXPECT_THROW(data::decrypt("", "k"), dazuz::InvalidArgument);
  EXPECT_THROW(data::decrypt(std::string(15, 'x'), "k"), dazuz::InvalidArgument);
}

// ---- compression ----

TEST(Compress, FormatBytes) {
  const std::string plain = sample(10000);
  EXPECT_EQ(hex(data::compress(plain).substr(0, 2)), "789c");
  EXPECT_EQ(data::compress(plain, data::BZ2).substr(0, 4), "BZh6");
  EXPECT_EQ(data::compress(plain, data::BZ2, 9).substr(0, 4), "BZh9");
  const std::string xz = data::compress(plain, data::LZMA);
  EXPECT_EQ(hex(xz.substr(0, 6)), "fd377a585a00");  // .xz magic
  EXPECT_EQ(hex(xz.substr(6, 2)), "0004");          // stream flags: CRC-64
}

struct LevelRange {
  int algorithm;
  int lo, hi;
};

class CompressLevels : public ::testing::TestWithParam<LevelRange> {};

TEST_P(CompressLevels, EveryValidLevelRoundTrips) {
  const auto [algorithm, lo, hi] = GetParam();
  const std::string plain = sample(20000, 3);
  for (int level = lo; level <= hi; ++level) {
    const std::string packed = data::compress(plain, algorithm, level);
    if (!(algorithm == data::ZLIB && level == 0)) {  // zlib level 0 only stores
      EXPECT_LT(packed.size(), plain.size()) << level;
    }
    EXPECT_EQ(data::decompress(packed, algorithm), plain) << level;
  }
}

TEST_P(CompressLevels, LevelsOutsideTheRangeAreInvalidArguments) {
  const auto [algorithm, lo, hi] = GetParam();
  EXPECT_THROW(data::compress("abc", algorithm, lo - 1), dazuz::InvalidArgument);
  EXPECT_THROW(data::compress("abc", algorithm, hi + 1), dazuz::InvalidArgument);
}

TEST_P(CompressLevels, EmptyDataRoundTrips) {
  const int algorithm = GetParam().algorithm;
  EXPECT_EQ(data::decompress(data::compress("", algorithm), algorithm), "");
}

TEST_P(CompressLevels, DamagedOrTruncatedDataIsACompressionError) {
  const int algorithm = GetParam().algorithm;
  const std::string packed = data::compress(sample(5000), algorithm);
  EXPECT_THROW(data::decompress(packed.substr(0, packed.size() / 2), algorithm), dazuz::CompressionError);
  EXPECT_THROW(data::decompress("not compressed at all", algorithm), dazuz::CompressionError);
  EXPECT_THROW(data::decompress("", algorithm), dazuz::CompressionError);
  std::string flipped = packed;
  flipped[flipped.size() / 2] ^= 0x55;
  EXPECT_THROW(data::decompress(flipped, algorithm), dazuz::CompressionError);
}

// Output up to the ceiling is whole; one byte more is a damaged entry, also
// when the bytes come from several streams joined.
TEST_P(CompressLevels, OutputStopsAtTheCeiling) {
  const int algorithm = GetParam().algorithm;
  const std::string plain(300000, 'z');
  const std::string packed = data::compress(plain, algorithm);
  EXPECT_EQ(data::decompress(packed, algorithm, plain.size()), plain);
  EXPECT_THROW(data::decompress(packed, algorithm, plain.size() - 1), data::SizeLimitExceeded);
  // Counting only gives the same size, and the same refusals.
  EXPECT_EQ(data::decompressed_size(packed, algorithm, plain.size()), plain.size());
  EXPECT_THROW(data::decompressed_size(packed, algorithm, plain.size() - 1), data::SizeLimitExceeded);
  EXPECT_THROW(data::decompressed_size(packed.substr(0, packed.size() / 2), algorithm), dazuz::CompressionError);
  if (algorithm != data::ZLIB) {  // zlib reads one stream only
    EXPECT_THROW(data::decompress(packed + packed, algorithm, plain.size() * 2 - 1), dazuz::CompressionError);
  }
  EXPECT_EQ(data::max_decompressed_size, 256u << 20);
}

INSTANTIATE_TEST_SUITE_P(Algorithms, CompressLevels,
                         ::testing::Values(LevelRange{data::ZLIB, -1, 9}, LevelRange{data::LZMA, 0, 9},
                                           LevelRange{data::BZ2, 1, 9}));

TEST(Compress, DefaultsAreZlibLevelSix) {
  const std::string plain = sample(3000);
  EXPECT_EQ(data::compress(plain), data::compress(plain, data::ZLIB, 6));
  EXPECT_EQ(data::decompress(data::compress(plain)), plain);
}

TEST(Compress, UnknownAlgorithmIsRefused) {
  for (int algorithm : {0, 4, -1}) {
    EXPECT_THROW(data::compress("abc", algorithm), dazuz::unsupportedAlgorithm) << algorithm;
    EXPECT_THROW(data::decompress("abc", algorithm), dazuz::unsupportedAlgorithm) << algorithm;
  }
  // Its own kind of the general error base, with no message.
  try {
    data::compress("abc", 4);
  } catch (const dazuz::Error& e) {
    EXPECT_STREQ(e.what(), "");
  }
}

TEST(Decompress, ZlibRefusesGzipAndRawDeflate) {
  const std::string gzip = unhex("1f8b0800000000000003cb48cdc9c95748afca2c0000196ad2df0a000000");
  EXPECT_THROW(data::decompress(gzip), dazuz::CompressionError);
  const std::string zlib = data::compress("hello raw deflate");
  const std::string raw = zlib.substr(2, zlib.size() - 6);
  EXPECT_THROW(data::decompress(raw), dazuz::CompressionError);
}

TEST(Decompress, LzmaTakesTheOlderLzmaFormat) {
  // "hello lzma alone" in the .lzma (LZMA_Alone) format.
  const std::string alone = unhex(
      "5d0000800 0ffffffffffffffff00341949ee8de9148a6aa5d6b6110ad7391d0ca7c21ffc574400");
  EXPECT_EQ(data::decompress(alone, data::LZMA), "hello lzma alone");
}

TEST(Decompress, ConcatenatedStreamsAreJoined) {
  for (int algorithm : {data::LZMA, data::BZ2}) {
    const std::string two = data::compress("first part, ", algorithm) + data::compress("second part", algorithm);
    EXPECT_EQ(data::decompress(two, algorithm), "first part, second part") << algorithm;
    // A second stream cut short is an error, not a silent half.
    const std::string cut = two.substr(0, two.size() - 3);
    EXPECT_THROW(data::decompress(cut, algorithm), dazuz::CompressionError) << algorithm;
  }
}

TEST(Decompress, LargeOutputGrowsPastTheFirstGuess) {
  const std::string plain(5 * 1024 * 1024, 'z');  // compresses about 1000:1
  for (int algorithm : {data::ZLIB, data::LZMA, data::BZ2})
    EXPECT_EQ(data::decompress(data::compress(plain, algorithm), algorithm), plain) << algorithm;
}

// Fed in pieces of any size, the count is decompressed_size's, its errors
// come as soon as the pieces show them, and nothing after the stream is read.
TEST(Decompress, SizeCountedInPiecesIsTheWholesCount) {
  const std::string plain = sample(200000, 4);
  const std::string packed = data::compress(plain);
  for (std::size_t step : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, packed.size()}) {
    SCOPED_TRACE(step);
    data::DecompressedSizeCounter counter;
    bool ended = false;
    for (std::size_t at = 0; at < packed.size(); at += step) {
      EXPECT_FALSE(ended) << "ended before its last piece";
      ended = counter.feed(std::string_view(packed).substr(at, step));
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(counter.total(), plain.size());
    EXPECT_TRUE(counter.feed("anything after the stream"));
    EXPECT_EQ(counter.total(), plain.size());
  }

  data::DecompressedSizeCounter cut;
  EXPECT_FALSE(cut.feed(std::string_view(packed).substr(0, packed.size() / 2)));
  EXPECT_FALSE(cut.feed(""));
  EXPECT_THROW(cut.total(), dazuz::CompressionError);

  data::DecompressedSizeCounter small(plain.size() - 1);
  EXPECT_THROW(
      {
        for (std::size_t at = 0; at < packed.size(); at += 1000) small.feed(std::string_view(packed).substr(at, 1000));
      },
      data::SizeLimitExceeded);

  data::DecompressedSizeCounter foreign;
  EXPECT_THROW(foreign.feed("not a zlib stream"), dazuz::CompressionError);
}
