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
//
// Encryption is byte-serial by nature (each cipher byte feeds the next
// block). Decryption is not: the block-cipher input for byte i is the 16-byte
// window ending just before cipher byte i (the vector in front), all of which
// are known up front, so aes256_cfb8_decrypt runs them through AES as one
// batch of independent blocks. Its output is byte-identical to the serial
// path, which stays available as aes256_cfb8_decrypt_serial.
std::string aes256_cfb8_encrypt(std::string_view key, std::string_view iv, std::string_view plain);
std::string aes256_cfb8_decrypt(std::string_view key, std::string_view iv, std::string_view cipher);
std::string aes256_cfb8_decrypt_serial(std::string_view key, std::string_view iv,
                                       std::string_view cipher);

// The batched decryption's implementations. `automatic` takes the fastest the
// processor offers: AES instructions on 512-bit vectors, else on 128-bit
// ones, else OpenSSL's ECB over copied windows. Tests run each one available.
enum class Cfb8Batch { automatic, vaes512, aesni, evp_ecb };
bool cfb8_batch_available(Cfb8Batch impl);
std::string aes256_cfb8_decrypt_using(Cfb8Batch impl, std::string_view key, std::string_view iv,
                                      std::string_view cipher);

}  // namespace platform::crypto
