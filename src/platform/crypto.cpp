#include "platform/crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace platform::crypto {
namespace {

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

const unsigned char* bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

void check_sizes(std::string_view key, std::string_view iv) {
  if (key.size() != 32) throw std::invalid_argument("AES-256 needs a 32-byte key");
  if (iv.size() != 16)
    throw std::invalid_argument("Invalid IV size (" + std::to_string(iv.size()) + ") for CFB8.");
}

Ctx new_cipher(const EVP_CIPHER* cipher, std::string_view key, std::string_view iv, int enc) {
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw std::runtime_error("cannot make a cipher context");
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, bytes(key), iv.empty() ? nullptr : bytes(iv),
                        enc) != 1)
    throw std::runtime_error("cannot set up the cipher");
  return ctx;
}

// Runs `len` bytes through an initialised context; EVP takes int lengths, so
// large inputs go in pieces.
void update(EVP_CIPHER_CTX* ctx, unsigned char* out, const unsigned char* in, std::size_t len) {
  std::size_t done = 0;
  while (done < len) {
    int chunk = static_cast<int>(std::min<std::size_t>(len - done, std::size_t{1} << 30));
    int outl = 0;
    if (EVP_CipherUpdate(ctx, out + done, &outl, in + done, chunk) != 1 || outl != chunk)
      throw std::runtime_error("AES-256 failed");
    done += static_cast<std::size_t>(outl);
  }
}

std::string cfb8_serial(std::string_view key, std::string_view iv, std::string_view in, int enc) {
  check_sizes(key, iv);
  Ctx ctx = new_cipher(EVP_aes_256_cfb8(), key, iv, enc);
  std::string out(in.size(), '\0');
  update(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), bytes(in), in.size());
  return out;
}

// Plain byte i = cipher byte i XOR the first byte of AES(window i), where
// window i is bytes i..i+15 of (vector || cipher). The windows are copied side
// by side in batches and enciphered as independent ECB blocks, which the
// AES-NI code pipelines instead of waiting on one block per byte.
std::string cfb8_decrypt_batched(std::string_view key, std::string_view iv, std::string_view in) {
  check_sizes(key, iv);
  const std::size_t n = in.size();
  std::string out(n, '\0');
  if (n == 0) return out;
  Ctx ctx = new_cipher(EVP_aes_256_ecb(), key, {}, 1);
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);

  const unsigned char* c = bytes(in);
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  // The first 16 windows reach into the vector: they come from here.
  unsigned char head[32] = {};
  std::memcpy(head, iv.data(), 16);
  std::memcpy(head + 16, c, std::min<std::size_t>(n, 16));

  constexpr std::size_t kBatch = 1024;
  alignas(64) unsigned char windows[kBatch * 16];
  alignas(64) unsigned char blocks[kBatch * 16];
  for (std::size_t base = 0; base < n; base += kBatch) {
    const std::size_t m = std::min(kBatch, n - base);
    std::size_t j = 0;
    for (; j < m && base + j < 16; ++j) std::memcpy(windows + 16 * j, head + base + j, 16);
    const unsigned char* w = c + base - 16;
    for (; j < m; ++j) std::memcpy(windows + 16 * j, w + j, 16);
    update(ctx.get(), blocks, windows, 16 * m);
    for (j = 0; j < m; ++j) o[base + j] = static_cast<unsigned char>(blocks[16 * j] ^ c[base + j]);
  }
  return out;
}

}  // namespace

std::string sha256(std::string_view data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), md, &len, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  return std::string(reinterpret_cast<char*>(md), len);
}

std::string random_bytes(std::size_t n) {
  std::string out(n, '\0');
  if (n && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1)
    throw std::runtime_error("the system's random source failed");
  return out;
}

std::string aes256_cfb8_encrypt(std::string_view key, std::string_view iv, std::string_view plain) {
  return cfb8_serial(key, iv, plain, 1);
}

std::string aes256_cfb8_decrypt(std::string_view key, std::string_view iv, std::string_view cipher) {
  return cfb8_decrypt_batched(key, iv, cipher);
}

std::string aes256_cfb8_decrypt_serial(std::string_view key, std::string_view iv,
                                       std::string_view cipher) {
  return cfb8_serial(key, iv, cipher, 0);
}

}  // namespace platform::crypto
