// Building the whole sound pack from the recipes, on one thread: every sound
// rendered, encoded as Ogg Vorbis and packed as bd-pack packs it. Reports the
// time (it must stay under a minute on one core) and the pack's size in MB
// (it must stay under 20).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "dazuz/packfile.h"
#include "manifest.h"
#include "platform/settings.h"

namespace {

void BM_BuildSoundPack(benchmark::State& state) {
  const auto entries = sounds::read_manifest(BD_SOURCE_DIR "/assets/manifest.txt");
  const std::string out = (std::filesystem::temp_directory_path() / "bench-sounds.dat").string();
  for (auto _ : state) {
    dazuz::packfile::ResourceFile pack(platform::settings::pack_key());
    for (const sounds::Entry& e : entries) pack.add_memory(e.name, sounds::encode(sounds::render(e, sounds::kDefaultSeed)));
    pack.save(out);
  }
  state.counters["sounds"] = static_cast<double>(entries.size());
  state.counters["pack_MB"] = static_cast<double>(std::filesystem::file_size(out)) / 1e6;
  std::remove(out.c_str());
}
BENCHMARK(BM_BuildSoundPack)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
