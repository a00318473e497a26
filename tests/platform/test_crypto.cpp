/*
 * Tests AES-256 in CFB8 mode against published known-answer vectors. It also checks that each
 * batched decryption path the machine supports gives output byte-identical to the serial path over
 * many input lengths, and that keys or IVs of the wrong size are refused. SHA-256 is checked
 * against known digests, and random_bytes must differ between calls.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "platform/crypto.h"
#include "support/bytes.h"

using testsupport::hex;
using testsupport::unhex;
namespace crypto = platform::crypto;

namespace {

// NIST SP 800-38A, F.3.11 / F.3.12: CFB8-AES256.
const std::string kNistKey = unhex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
// The IV is 16 bytes, while the plain and cipher texts are both 18. CFB8 keeps the length of its
// input.
const std::string kNistIv = unhex("000102030405060708090a0b0c0d0e0f");
const std::string kNistPlain = unhex("6bc1bee22e409f96e93d7e117393172aae2d");
const std::string kNistCipher = unhex("dc1f1a8520a64db55fcc8ac554844e889700");

// Each 32-bit draw is truncated to a char. Runs repeat because the callers seed the generator.
std::string random_string(std::mt19937& gen, std::size_t n) {
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}

}  // namespace

// Compared as hex, so a mismatch prints readable bytes.
TEST(Cfb8, NistKnownAnswerEncrypt) {
  EXPECT_EQ(hex(crypto::aes256_cfb8_encrypt(kNistKey, kNistIv, kNistPlain)), hex(kNistCipher));
}

TEST(Cfb8, NistKnownAnswerDecryptBatchedAndSerial) {
  EXPECT_EQ(hex(crypto::aes256_cfb8_decrypt(kNistKey, kNistIv, kNistCipher)), hex(kNistPlain));
  // Both decryption entry points must give back the same plaintext from the same cipher.
  EXPECT_EQ(hex(crypto::aes256_cfb8_decrypt_serial(kNistKey, kNistIv, kNistCipher)), hex(kNistPlain));
}

TEST(Cfb8, NistPrefixesDecryptToPlainPrefixes) {
  // Every length from 0 to 18 crosses the point where the windows leave the vector.
  for (std::size_t n = 0; n <= kNistCipher.size(); ++n)
    EXPECT_EQ(hex(crypto::aes256_cfb8_decrypt(kNistKey, kNistIv, kNistCipher.substr(0, n))),
              hex(kNistPlain.substr(0, n)))
        << "length " << n;
}

// The batched decryption paths. Those the machine cannot run are skipped below, not failed.
const crypto::Cfb8Batch kBatches[] = {crypto::Cfb8Batch::automatic, crypto::Cfb8Batch::vaes512,
                                      crypto::Cfb8Batch::aesni, crypto::Cfb8Batch::evp_ecb};

TEST(Cfb8, EveryBatchedPathIsByteIdenticalToSerial) {
  std::mt19937 gen(20240611);
  // Around the 16-byte vector, the 32- and 48-byte steps of the wide path,
  // the batch boundaries, and a large input.
  const std::size_t lengths[] = {1, 15, 16, 17, 31, 32, 33, 47, 48, 49, 63, 64, 65, 79, 80, 81,
                                 1023, 1024, 1025, 4097, 65536 + 7, 3 * 1024 * 1024 + 5};
  int tried = 0;
  for (crypto::Cfb8Batch impl : kBatches) {
    if (!crypto::cfb8_batch_available(impl)) continue;
    ++tried;
    // Each available path is first checked against the known answer, then against random inputs.
    EXPECT_EQ(hex(crypto::aes256_cfb8_decrypt_using(impl, kNistKey, kNistIv, kNistCipher)), hex(kNistPlain));
    for (std::size_t n : lengths) {
      // A fresh random key, IV and input for every length. In CFB8 any byte string decrypts, so
      // random ciphertext is valid.
      const std::string key = random_string(gen, 32), iv = random_string(gen, 16);
      const std::string cipher = random_string(gen, n);
      EXPECT_EQ(crypto::aes256_cfb8_decrypt_using(impl, key, iv, cipher),
                crypto::aes256_cfb8_decrypt_serial(key, iv, cipher))
          << "path " << static_cast<int>(impl) << " length " << n;
    }
  }
  EXPECT_GE(tried, 2);  // the automatic choice and the portable path at least
}

TEST(Cfb8, EncryptThenBatchedDecryptRoundTrips) {
  std::mt19937 gen(7);
  const std::string key = random_string(gen, 32), iv = random_string(gen, 16);
  // 100000 bytes are encrypted and decrypted back. The sizes match because CFB8 adds no padding.
  const std::string plain = random_string(gen, 100000);
  const std::string cipher = crypto::aes256_cfb8_encrypt(key, iv, plain);
  ASSERT_EQ(cipher.size(), plain.size());
  EXPECT_EQ(crypto::aes256_cfb8_decrypt(key, iv, cipher), plain);
}

TEST(Cfb8, WrongSizesAreRefused) {
  const std::string key(32, 'k'), iv(16, 'v');
  // A 5-byte IV, a 16-byte key and a 17-byte IV are each refused. The key must be exactly 32 bytes
  // and the IV exactly 16.
  EXPECT_THROW(crypto::aes256_cfb8_decrypt(key, "short", "abc"), std::invalid_argument);
  EXPECT_THROW(crypto::aes256_cfb8_decrypt(std::string(16, 'k'), iv, "abc"), std::invalid_argument);
  EXPECT_THROW(crypto::aes256_cfb8_encrypt(key, std::string(17, 'v'), "abc"), std::invalid_argument);
  // Empty input with correct sizes yields empty output, not an error.
  EXPECT_EQ(crypto::aes256_cfb8_decrypt(key, iv, ""), "");
}

TEST(Sha256, KnownAnswers) {
  // FIPS 180-2 examples.
  EXPECT_EQ(hex(crypto::sha256("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex(crypto::sha256("")),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex(crypto::sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(RandomBytes, FreshEachCall) {
  // Two 16-byte draws that came out equal are counted as a failure.
  const std::string a = crypto::random_bytes(16), b = crypto::random_bytes(16);
  EXPECT_EQ(a.size(), 16u);
  EXPECT_NE(a, b);
}
