// The cryptography facility, on OpenSSL's libcrypto: AES-256 in CFB mode with
// 8-bit segments, SHA-256 and random bytes. Byte strings are std::string.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::crypto {

// SHA-256 digest (32 bytes).
std::string sha256(std::string_view data);

// n bytes from the system's cryptographically secure random source.
std::string random_bytes(std::size_t n);

// AES-256-CFB8 with a 32-byte key and a 16-byte vector; output as long as the
// input. A key or vector of the wrong size is an std::invalid_argument.
std::string aes256_cfb8_encrypt(std::string_view key, std::string_view iv, std::string_view plain);
std::string aes256_cfb8_decrypt(std::string_view key, std::string_view iv, std::string_view cipher);

}  // namespace platform::crypto
