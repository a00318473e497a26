// The fixed-vector cipher against answers made once, outside this code, with
// the openssl command line:
//
//   K=$(printf %s "$KEY" | openssl dgst -sha256 -r | cut -c1-64)
//   openssl enc -aes-256-cfb8 -K $K -iv 706c6f77676563757662797a6672656a
//
// (the vector is the letters "plowgecuvbyzfrej"). A change to the vector, the
// key derivation or the mode changes every answer, and with it what the
// game's save files hold.
#include <gtest/gtest.h>

#include "support/bytes.h"
#include "tools/data.h"

using testsupport::hex;
using testsupport::unhex;

namespace {

struct KnownAnswer {
  const char* what;
  std::string key;
  std::string plain_hex;
  std::string cipher_hex;
};

const KnownAnswer kAnswers[] = {
    {"a save file holding coins = 5", "saved game key",
     "8004950e000000000000007d948c05636f696e73944b05732e",
     "f1183ed42642d41d04021ecbd8406ae953f1459f7cdaba23eb"},
    {"the empty key text", "", "78", "ea"},
    // "Zoë ✓" under "ключ": a text key and text data are their UTF-8 bytes.
    {"UTF-8 key and data", "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87", "5a6fc3ab20e29c93", "55c53a7894aa1058"},
    {"40 bytes, past two register lengths", "key",
     "00254a6f94b9de03284d7297bce1062b50759abfe4092e53789dc2e70c31567ba0c5ea0f34597ea3",
     "4854bdc4e6adeca9f8a14762576b360a61e43c79aa3f8d9f2aceb1f7134aae8acc65a59b82030061"},
};

}  // namespace

TEST(Cipher, KnownAnswersBothWays) {
  for (const auto& a : kAnswers) {
    SCOPED_TRACE(a.what);
    EXPECT_EQ(hex(tools::encrypt(unhex(a.plain_hex), a.key)), a.cipher_hex);
    EXPECT_EQ(hex(tools::decrypt(unhex(a.cipher_hex), a.key)), a.plain_hex);
  }
}

TEST(Cipher, LengthDeterminismAndPrefixes) {
  EXPECT_EQ(tools::encrypt("", "k"), "");
  EXPECT_EQ(tools::decrypt("", "k"), "");
  const std::string a = tools::encrypt("same prefix, then A and more", "k");
  const std::string b = tools::encrypt("same prefix, then B and more", "k");
  EXPECT_EQ(a, tools::encrypt("same prefix, then A and more", "k"));
  const std::size_t n = std::string("same prefix, then ").size();
  EXPECT_EQ(a.substr(0, n), b.substr(0, n));
  EXPECT_NE(a[n], b[n]);
  const std::string wrong = tools::decrypt(a, "other");
  EXPECT_EQ(wrong.size(), a.size());
  EXPECT_NE(wrong, "same prefix, then A and more");
}
