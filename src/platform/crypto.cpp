#include "platform/crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#include <cpuid.h>
#ifndef __clang__
// GCC 12's vector intrinsics trip these on their own "undefined" placeholders.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif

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

// ---- batched CFB8 decryption ----
//
// Plain byte i = cipher byte i XOR the first byte of AES(window i), where
// window i is bytes i..i+15 of (vector || cipher). Every window is known up
// front, so the blocks are independent and the AES units can be kept busy
// instead of waiting on one block per byte. Windows 0..15 reach into the
// vector and come from `head` (vector + first 16 cipher bytes); window i >= 16
// starts at cipher byte i - 16.

struct Cfb8Job {
  const unsigned char* c;  // cipher
  unsigned char* o;        // plain out
  std::size_t n;
  unsigned char head[32];
};

const unsigned char* window(const Cfb8Job& job, std::size_t i) {
  return i < 16 ? job.head + i : job.c + i - 16;
}

// Portable: windows copied side by side and enciphered as ECB blocks by OpenSSL.
void batch_evp(std::string_view key, const Cfb8Job& job) {
  Ctx ctx = new_cipher(EVP_aes_256_ecb(), key, {}, 1);
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  constexpr std::size_t kBatch = 1024;
  alignas(64) unsigned char windows[kBatch * 16];
  alignas(64) unsigned char blocks[kBatch * 16];
  for (std::size_t base = 0; base < job.n; base += kBatch) {
    const std::size_t m = std::min(kBatch, job.n - base);
    for (std::size_t j = 0; j < m; ++j) std::memcpy(windows + 16 * j, window(job, base + j), 16);
    update(ctx.get(), blocks, windows, 16 * m);
    for (std::size_t j = 0; j < m; ++j)
      job.o[base + j] = static_cast<unsigned char>(blocks[16 * j] ^ job.c[base + j]);
  }
}

#if defined(__x86_64__) || defined(__i386__)

#define BD_AESNI __attribute__((target("aes,sse4.1")))
#define BD_VAES __attribute__((target("aes,sse4.1,avx2,avx512f,avx512bw,avx512vbmi,vaes")))

// The AES-256 key schedule (FIPS 197) with the key-generation assist
// instruction. Each new word is the XOR of all earlier words of its half
// (two shifted XORs) and the assist value.
template <int Rcon>
BD_AESNI inline void expand_pair(__m128i& a, __m128i& b, __m128i* out, bool second) {
  __m128i t = _mm_shuffle_epi32(_mm_aeskeygenassist_si128(b, Rcon), 0xff);
  a = _mm_xor_si128(a, _mm_slli_si128(a, 4));
  a = _mm_xor_si128(a, _mm_slli_si128(a, 8));
  a = _mm_xor_si128(a, t);
  out[0] = a;
  if (!second) return;
  t = _mm_shuffle_epi32(_mm_aeskeygenassist_si128(a, 0), 0xaa);
  b = _mm_xor_si128(b, _mm_slli_si128(b, 4));
  b = _mm_xor_si128(b, _mm_slli_si128(b, 8));
  b = _mm_xor_si128(b, t);
  out[1] = b;
}

BD_AESNI void expand_key(std::string_view key, __m128i rk[15]) {
  __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key.data()));
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key.data() + 16));
  rk[0] = a;
  rk[1] = b;
  expand_pair<0x01>(a, b, rk + 2, true);
  expand_pair<0x02>(a, b, rk + 4, true);
  expand_pair<0x04>(a, b, rk + 6, true);
  expand_pair<0x08>(a, b, rk + 8, true);
  expand_pair<0x10>(a, b, rk + 10, true);
  expand_pair<0x20>(a, b, rk + 12, true);
  expand_pair<0x40>(a, b, rk + 14, false);
}

BD_AESNI inline __m128i encrypt_block(__m128i x, const __m128i rk[15]) {
  x = _mm_xor_si128(x, rk[0]);
#pragma GCC unroll 16
  for (int r = 1; r < 14; ++r) x = _mm_aesenc_si128(x, rk[r]);
  return _mm_aesenclast_si128(x, rk[14]);
}

BD_AESNI inline unsigned char first_byte(__m128i x) {
  return static_cast<unsigned char>(_mm_cvtsi128_si32(x));
}

BD_AESNI inline __m128i load16(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Windows [from, to) on 128-bit AES instructions, eight in flight at a time.
BD_AESNI void aesni_range(const __m128i rk[15], const Cfb8Job& job, std::size_t from, std::size_t to) {
  std::size_t i = from;
  for (; i < to && i < 16; ++i) job.o[i] = job.c[i] ^ first_byte(encrypt_block(load16(window(job, i)), rk));
  for (; i + 8 <= to; i += 8) {
    const unsigned char* w = job.c + i - 16;
    __m128i x[8];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) x[k] = _mm_xor_si128(load16(w + k), rk[0]);
#pragma GCC unroll 16
    for (int r = 1; r < 14; ++r) {
#pragma GCC unroll 8
      for (int k = 0; k < 8; ++k) x[k] = _mm_aesenc_si128(x[k], rk[r]);
    }
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) job.o[i + k] = job.c[i + k] ^ first_byte(_mm_aesenclast_si128(x[k], rk[14]));
  }
  for (; i < to; ++i) job.o[i] = job.c[i] ^ first_byte(encrypt_block(load16(job.c + i - 16), rk));
}

BD_AESNI void batch_aesni(std::string_view key, const Cfb8Job& job) {
  __m128i rk[15];
  expand_key(key, rk);
  aesni_range(rk, job, 0, job.n);
}

// 32 windows per step: one 64-byte load holds all of them; a byte permute
// spreads them four to a 512-bit register, eight registers go through the
// rounds side by side, and two-source permutes gather the 32 first bytes.
BD_VAES void batch_vaes512(std::string_view key, const Cfb8Job& job) {
  __m128i rk[15];
  expand_key(key, rk);
  // The 128-bit code (legacy SSE encoding) runs before the 512-bit registers
  // are dirtied and after they are cleared: mixing them costs a transition
  // penalty on every SSE instruction that follows, OpenSSL's included.
  const std::size_t head_end = std::min<std::size_t>(16, job.n);
  aesni_range(rk, job, 0, head_end);

  __m512i rk512[15];
#pragma GCC unroll 16
  for (int r = 0; r < 15; ++r) rk512[r] = _mm512_broadcast_i32x4(rk[r]);
  alignas(64) unsigned char spread[8][64];
  alignas(64) unsigned char gather[64];
  for (int k = 0; k < 8; ++k)
    for (int lane = 0; lane < 64; ++lane)
      spread[k][lane] = static_cast<unsigned char>(4 * k + lane / 16 + lane % 16);
  for (int b = 0; b < 64; ++b) gather[b] = static_cast<unsigned char>(((b % 8) / 4) * 64 + (b % 4) * 16);
  __m512i spread_idx[8];
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) spread_idx[k] = _mm512_load_si512(spread[k]);
  const __m512i gather_idx = _mm512_load_si512(gather);

  std::size_t i = head_end;
  // The 64-byte load at cipher byte i - 16 must stay inside the cipher.
  for (; i + 48 <= job.n; i += 32) {
    const __m512i src = _mm512_loadu_si512(job.c + i - 16);
    __m512i x[8];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) x[k] = _mm512_xor_si512(_mm512_permutexvar_epi8(spread_idx[k], src), rk512[0]);
#pragma GCC unroll 16
    for (int r = 1; r < 14; ++r) {
#pragma GCC unroll 8
      for (int k = 0; k < 8; ++k) x[k] = _mm512_aesenc_epi128(x[k], rk512[r]);
    }
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) x[k] = _mm512_aesenclast_epi128(x[k], rk512[14]);
    // Output byte m comes from register m / 4, lane m % 4: pairs of
    // registers fill bytes 0-7, 8-15, 16-23 and 24-31.
    __m512i first = _mm512_maskz_permutex2var_epi8(0xFFull, x[0], gather_idx, x[1]);
    first = _mm512_or_si512(first, _mm512_maskz_permutex2var_epi8(0xFF00ull, x[2], gather_idx, x[3]));
    first = _mm512_or_si512(first, _mm512_maskz_permutex2var_epi8(0xFF0000ull, x[4], gather_idx, x[5]));
    first = _mm512_or_si512(first, _mm512_maskz_permutex2var_epi8(0xFF000000ull, x[6], gather_idx, x[7]));
    const __m256i cipher = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(job.c + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(job.o + i),
                        _mm256_xor_si256(_mm512_castsi512_si256(first), cipher));
  }
  _mm256_zeroupper();
  aesni_range(rk, job, i, job.n);
}

bool has_aesni() { return __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse4.1"); }
// VAES is CPUID leaf 7, ECX bit 9; read directly, as not every compiler's
// __builtin_cpu_supports knows its name.
bool has_vaes() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (c & (1u << 9)) != 0;
}
bool has_vaes512() {
  return has_aesni() && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
         __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") && has_vaes();
}

#else

bool has_aesni() { return false; }
bool has_vaes512() { return false; }
void batch_aesni(std::string_view, const Cfb8Job&) {}
void batch_vaes512(std::string_view, const Cfb8Job&) {}

#endif

Cfb8Batch best_batch() {
  if (has_vaes512()) return Cfb8Batch::vaes512;
  if (has_aesni()) return Cfb8Batch::aesni;
  return Cfb8Batch::evp_ecb;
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
  return aes256_cfb8_decrypt_using(Cfb8Batch::automatic, key, iv, cipher);
}

bool cfb8_batch_available(Cfb8Batch impl) {
  switch (impl) {
    case Cfb8Batch::vaes512: return has_vaes512();
    case Cfb8Batch::aesni: return has_aesni();
    default: return true;
  }
}

std::string aes256_cfb8_decrypt_using(Cfb8Batch impl, std::string_view key, std::string_view iv,
                                      std::string_view cipher) {
  check_sizes(key, iv);
  if (impl == Cfb8Batch::automatic) {
    static const Cfb8Batch best = best_batch();
    impl = best;
  }
  if (!cfb8_batch_available(impl)) throw std::invalid_argument("this processor lacks that AES path");
  std::string out(cipher.size(), '\0');
  if (cipher.empty()) return out;
  Cfb8Job job{bytes(cipher), reinterpret_cast<unsigned char*>(out.data()), cipher.size(), {}};
  std::memcpy(job.head, iv.data(), 16);
  std::memcpy(job.head + 16, cipher.data(), std::min<std::size_t>(cipher.size(), 16));
  switch (impl) {
    case Cfb8Batch::vaes512: batch_vaes512(key, job); break;
    case Cfb8Batch::aesni: batch_aesni(key, job); break;
    default: batch_evp(key, job); break;
  }
  return out;
}

std::string aes256_cfb8_decrypt_serial(std::string_view key, std::string_view iv,
                                       std::string_view cipher) {
  return cfb8_serial(key, iv, cipher, 0);
}

}  // namespace platform::crypto
