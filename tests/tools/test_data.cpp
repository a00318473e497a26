// The fixed-vector cipher against the openssl command line's AES-256-CFB8
// for the same key (SHA-256 of the key text) and vector.
#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "tools/data.h"

using testsupport::shell_quote;
using testsupport::TempFolder;

namespace {

std::string hex(std::string_view bytes) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += d[b >> 4];
    out += d[b & 15];
  }
  return out;
}

// What `openssl enc -aes-256-cfb8` makes of data under the key text.
std::string openssl_encrypt(const std::string& data, const std::string& key_text) {
  TempFolder dir;
  const std::string key_file = dir.write("key", key_text);
  const std::string plain = dir.write("plain", data);
  std::string digest;
  EXPECT_EQ(testsupport::run_command("openssl dgst -sha256 -r " + shell_quote(key_file), &digest), 0);
  const std::string key_hex = digest.substr(0, 64);
  const int status = testsupport::run_command("openssl enc -aes-256-cfb8 -K " + key_hex + " -iv " +
                                              hex(tools::iv) + " -in " + shell_quote(plain) + " -out " +
                                              shell_quote(dir / "cipher"));
  EXPECT_EQ(status, 0);
  return dir.read("cipher");
}

}  // namespace

TEST(Cipher, MatchesOpensslBothWays) {
  std::string binary;
  for (int i = 0; i < 1000; ++i) binary.push_back(static_cast<char>(i * 37 % 256));
  const std::pair<std::string, std::string> cases[] = {
      {"hello", "Mirqelastu"},
      {"x", ""},  // the empty key text is a key too
      {binary, "key"},
      {"Zoë ✓", "ключ"},
  };
  for (const auto& [data, key] : cases) {
    const std::string expected = openssl_encrypt(data, key);
    ASSERT_EQ(expected.size(), data.size());
    EXPECT_EQ(hex(tools::encrypt(data, key)), hex(expected)) << "key '" << key << "'";
    EXPECT_EQ(tools::decrypt(expected, key), data);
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
