#include "platform/crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace platform::crypto {
namespace {

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

std::string cfb8(std::string_view key, std::string_view iv, std::string_view in, int enc) {
  if (key.size() != 32) throw std::invalid_argument("AES-256 needs a 32-byte key");
  if (iv.size() != 16) throw std::invalid_argument("Invalid IV size (" + std::to_string(iv.size()) + ") for CFB8.");
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw std::runtime_error("cannot make a cipher context");
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cfb8(), nullptr, k, v, enc) != 1)
    throw std::runtime_error("cannot set up AES-256-CFB8");
  std::string out(in.size(), '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  const auto* i = reinterpret_cast<const unsigned char*>(in.data());
  // EVP takes int lengths: feed large inputs in pieces.
  std::size_t done = 0;
  while (done < in.size()) {
    int chunk = static_cast<int>(std::min<std::size_t>(in.size() - done, 1u << 30));
    int outl = 0;
    if (EVP_CipherUpdate(ctx.get(), o + done, &outl, i + done, chunk) != 1)
      throw std::runtime_error("AES-256-CFB8 failed");
    done += static_cast<std::size_t>(outl);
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
  return cfb8(key, iv, plain, 1);
}

std::string aes256_cfb8_decrypt(std::string_view key, std::string_view iv, std::string_view cipher) {
  return cfb8(key, iv, cipher, 0);
}

}  // namespace platform::crypto
