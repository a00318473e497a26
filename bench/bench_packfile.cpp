// Loading a sound pack of 64 MiB of plain content, every entry compressed and
// encrypted as bd-pack makes them, with LOAD_ALL, beside the naive path:
// OpenSSL's own byte-serial AES-256-CFB8 decryption (EVP) and zlib's inflate
// on the same stored entries, already in memory. Two packs: random bytes
// (incompressible, the worst case for the decryption) and sound data, WAV
// files of generated sounds (which zlib shrinks) and Ogg Vorbis files (which
// it cannot). One core. The program ends with the naive path's CPU time over
// LOAD_ALL's for each pack.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dazuz/data.h"
#include "dazuz/packfile.h"
#include "platform/bass/sound_file.h"
#include "platform/crypto.h"
#include "ratios.h"

namespace {

using dazuz::packfile::LoadPolicy;
using dazuz::packfile::ResourceFile;
namespace pb = platform::bass;

const char* kKey = "bench pack key";
constexpr std::size_t kPlainTotal = 64u << 20;
constexpr int kRate = 44100;

enum Kind { kRandom = 0, kSound = 1 };

std::string random_entry(std::mt19937& gen, std::size_t n) {
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}

// A generated game-like sound, n of them all different: a tone or a sweep
// with harmonics under an attack-decay envelope, with some noise (a step, a
// whoosh, a beep). Mono or stereo, 0.3 to 12 seconds.
std::vector<float> sound(std::mt19937& gen, int n, int channels, double seconds) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double f0 = 110.0 * std::pow(2.0, u(gen) * 4), sweep = (u(gen) - 0.5) * f0, noise = u(gen) * 0.3;
  const auto frames = static_cast<std::size_t>(seconds * kRate);
  std::vector<float> s(frames * static_cast<std::size_t>(channels));
  double phase = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double env = std::min(1.0, t * 50) * std::exp(-t * (0.2 + n % 5) / seconds);
    phase += 2 * M_PI * (f0 + sweep * t / seconds) / kRate;
    const double v = env * (0.5 * std::sin(phase) + 0.2 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase)) +
                     noise * env * (u(gen) - 0.5);
    for (int c = 0; c < channels; ++c) s[i * static_cast<std::size_t>(channels) + c] = static_cast<float>(v * (1 - 0.3 * c));
  }
  return s;
}

// The plain contents of a pack of the kind, about kPlainTotal bytes.
std::vector<std::string> contents(Kind kind) {
  std::mt19937 gen(12345);
  std::vector<std::string> out;
  std::size_t total = 0;
  if (kind == kRandom) {
    while (total < kPlainTotal) total += out.emplace_back(random_entry(gen, 1 << 20)).size();
    return out;
  }
  // A quarter Ogg Vorbis: eight ten-second stereo sounds, stored again and
  // again (the content of one entry does not change what the next costs).
  std::vector<std::string> oggs;
  for (int i = 0; i < 8; ++i)
    oggs.push_back(pb::encode_sound_file(sound(gen, i, 2, 10.0), 2, kRate, pb::SoundFileFormat::OggVorbis));
  for (std::size_t i = 0; total < kPlainTotal / 4; ++i) total += out.emplace_back(oggs[i % oggs.size()]).size();
  for (int i = 0; total < kPlainTotal; ++i) {
    const double seconds = 0.3 + std::fmod(i * 1.7, 12.0);
    total += out.emplace_back(pb::encode_sound_file(sound(gen, i, 1 + i % 2, seconds), 1 + i % 2, kRate,
                                                    pb::SoundFileFormat::Wav16))
                 .size();
  }
  return out;
}

struct Fixture {
  std::string path;
  std::vector<std::string> stored;  // each entry as stored: vector + ciphertext of a zlib stream
  std::vector<std::size_t> plain_sizes;
  std::size_t stored_bytes = 0;
  std::size_t plain_bytes = 0;

  explicit Fixture(Kind kind) {
    ResourceFile pack(kKey);
    int n = 0;
    for (std::string& plain : contents(kind)) {
      // The stored form is what save writes; keep it for the naive path.
      std::string s = dazuz::data::encrypt(dazuz::data::compress(plain), kKey);
      stored_bytes += s.size();
      plain_bytes += plain.size();
      plain_sizes.push_back(plain.size());
      stored.push_back(std::move(s));
      pack.add_memory("entry" + std::to_string(n++), std::move(plain), true, true);
    }
    path = (std::filesystem::temp_directory_path() /
            ("bench_pack_" + std::to_string(getpid()) + "_" + std::to_string(kind) + ".dat"))
               .string();
    pack.save(path);
  }
  ~Fixture() { std::remove(path.c_str()); }
};

// Each pack is made once, when a benchmark first asks for it.
const Fixture& fixture(const benchmark::State& state) {
  if (state.range(0) == kRandom) {
    static const Fixture random(kRandom);
    return random;
  }
  static const Fixture sound(kSound);
  return sound;
}

void report(benchmark::State& state) {
  const Fixture& f = fixture(state);
  state.SetLabel(state.range(0) == kRandom ? "random bytes" : "sound: WAV and Ogg");
  state.counters["stored_MiB"] = static_cast<double>(f.stored_bytes) / (1 << 20);
  state.counters["plain_MiB"] = static_cast<double>(f.plain_bytes) / (1 << 20);
  state.counters["entries"] = static_cast<double>(f.stored.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.stored_bytes));
}

void BM_LoadAll(benchmark::State& state) {
  const Fixture& f = fixture(state);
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

// The naive path on the same entries, already in memory: EVP's own
// AES-256-CFB8 decryption and zlib's inflate into a buffer of the known
// plain size.
void BM_NaiveDecryptAndInflate(benchmark::State& state) {
  const Fixture& f = fixture(state);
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

// The two decryptions alone, on the random pack's entries: EVP's serial path
// (0) and the batched one (1).
void BM_Decrypt(benchmark::State& state) {
  const Fixture& f = fixture(state);
  const std::string aes_key = platform::crypto::sha256(kKey);
  const auto decrypt = state.range(1) == 0 ? platform::crypto::aes256_cfb8_decrypt_serial
                                           : platform::crypto::aes256_cfb8_decrypt;
  for (auto _ : state)
    for (const std::string& s : f.stored)
      benchmark::DoNotOptimize(decrypt(aes_key, std::string_view(s).substr(0, 16), std::string_view(s).substr(16)));
  report(state);
}

}  // namespace

BENCHMARK(BM_LoadAll)->Arg(kRandom)->Arg(kSound)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NaiveDecryptAndInflate)->Arg(kRandom)->Arg(kSound)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Decrypt)->Args({kRandom, 0})->Args({kRandom, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  return bench::run_and_print_ratios(
      argc, argv,
      {{"naive path / LOAD_ALL, random bytes", "BM_NaiveDecryptAndInflate/0/iterations:3", "BM_LoadAll/0/iterations:5"},
       {"naive path / LOAD_ALL, sound data", "BM_NaiveDecryptAndInflate/1/iterations:3", "BM_LoadAll/1/iterations:5"}});
}
