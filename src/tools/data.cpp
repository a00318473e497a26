/*
 * Both directions hash the key text with SHA-256 and run AES-256 CFB-8 under the shared iv, so
 * output length equals input length.
 */
#include "tools/data.h"

#include "platform/crypto.h"

namespace tools {

std::string encrypt(std::string_view data, std::string_view key) {
  return platform::crypto::aes256_cfb8_encrypt(platform::crypto::sha256(key), iv, data);
}

std::string decrypt(std::string_view data, std::string_view key) {
  return platform::crypto::aes256_cfb8_decrypt(platform::crypto::sha256(key), iv, data);
}

}  // namespace tools
