// Loading a sound pack of about 64 MiB of compressed and encrypted entries
// with LOAD_ALL, beside what OpenSSL's own byte-serial AES-256-CFB8 decryption
// (EVP) and zlib's inflate take on the same stored entries. One core.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dazuz/data.h"
#include "dazuz/packfile.h"
#include "platform/crypto.h"

namespace {

using dazuz::packfile::LoadPolicy;
using dazuz::packfile::ResourceFile;

const char* kKey = "bench pack key";
constexpr std::size_t kEntrySize = 1 << 20;
constexpr std::size_t kNoiseStored = 40u << 20;   // incompressible, sound-like
constexpr std::size_t kTotalStored = 64u << 20;   // plus compressible entries up to this

// 16-bit stereo noise: what a recorded sound looks like to zlib.
std::string noise_entry(std::mt19937& gen) {
  std::string s(kEntrySize, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}

// 16-bit mono tone with a slow envelope and a little noise: compresses about 2:1.
std::string tone_entry(std::mt19937& gen, int n) {
  std::string s(kEntrySize, '\0');
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    const double t = static_cast<double>(i / 2) / 44100.0;
    const double env = 0.5 + 0.5 * std::sin(t * 3.0 + n);
    const int v = static_cast<int>(8000 * env * std::sin(t * 2 * 3.14159265 * (220 + 20 * n))) +
                  static_cast<int>(gen() % 8);
    s[i] = static_cast<char>(v & 0xFF);
    s[i + 1] = static_cast<char>((v >> 8) & 0xFF);
  }
  return s;
}

struct Fixture {
  std::string path;
  std::vector<std::string> stored;  // each entry as stored: vector + ciphertext of a zlib stream
  std::vector<std::size_t> plain_sizes;
  std::size_t stored_bytes = 0;
  std::size_t plain_bytes = 0;

  Fixture() {
    std::mt19937 gen(12345);
    ResourceFile pack(kKey);
    int n = 0;
    while (stored_bytes < kTotalStored) {
      std::string plain = stored_bytes < kNoiseStored ? noise_entry(gen) : tone_entry(gen, n);
      // The stored form is what save writes; keep it for the baseline.
      std::string s = dazuz::data::encrypt(dazuz::data::compress(plain), kKey);
      stored_bytes += s.size();
      plain_bytes += plain.size();
      plain_sizes.push_back(plain.size());
      stored.push_back(std::move(s));
      pack.add_memory("entry" + std::to_string(n++) + ".wav", std::move(plain), true, true);
    }
    path = (std::filesystem::temp_directory_path() / ("bench_pack_" + std::to_string(getpid()) + ".dat")).string();
    pack.save(path);
  }
  ~Fixture() { std::remove(path.c_str()); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void report(benchmark::State& state) {
  const Fixture& f = fixture();
  state.counters["stored_MiB"] = static_cast<double>(f.stored_bytes) / (1 << 20);
  state.counters["plain_MiB"] = static_cast<double>(f.plain_bytes) / (1 << 20);
  state.counters["entries"] = static_cast<double>(f.stored.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.stored_bytes));
}

void BM_LoadAll(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    auto pack = std::make_unique<ResourceFile>(kKey);
    pack->load(f.path, LoadPolicy::LOAD_ALL);
    benchmark::DoNotOptimize(pack->files.size());
    // Freeing the loaded pack is not part of loading it.
    state.PauseTiming();
    pack.reset();
    state.ResumeTiming();
  }
  report(state);
}

// The same entries, already in memory: EVP's own AES-256-CFB8 decryption and
// zlib's inflate into a buffer of the known plain size.
void BM_SerialDecryptAndInflate(benchmark::State& state) {
  const Fixture& f = fixture();
  const std::string aes_key = platform::crypto::sha256(kKey);
  for (auto _ : state) {
    for (std::size_t i = 0; i < f.stored.size(); ++i) {
      const std::string& s = f.stored[i];
      const std::string zlib =
          platform::crypto::aes256_cfb8_decrypt_serial(aes_key, std::string_view(s).substr(0, 16),
                                                       std::string_view(s).substr(16));
      std::string plain(f.plain_sizes[i], '\0');
      uLongf len = static_cast<uLongf>(plain.size());
      if (uncompress(reinterpret_cast<Bytef*>(plain.data()), &len,
                     reinterpret_cast<const Bytef*>(zlib.data()), static_cast<uLong>(zlib.size())) != Z_OK)
        state.SkipWithError("inflate failed");
      benchmark::DoNotOptimize(plain.data());
    }
  }
  report(state);
}

// The two decryptions alone, on the same entries: EVP's serial path (0) and
// the batched one (1).
void BM_Decrypt(benchmark::State& state) {
  const Fixture& f = fixture();
  const std::string aes_key = platform::crypto::sha256(kKey);
  const auto decrypt = state.range(0) == 0 ? platform::crypto::aes256_cfb8_decrypt_serial
                                           : platform::crypto::aes256_cfb8_decrypt;
  for (auto _ : state)
    for (const std::string& s : f.stored)
      benchmark::DoNotOptimize(decrypt(aes_key, std::string_view(s).substr(0, 16), std::string_view(s).substr(16)));
  report(state);
}

}  // namespace

BENCHMARK(BM_LoadAll)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SerialDecryptAndInflate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Decrypt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
