// Short sounds decoded once. A sound the game plays again and again (an
// item's beep every 100 ms, footsteps) would otherwise build a new decoder
// and decode the same bytes at every play; its decoded samples are kept under
// its name and shared by every later stream of it. Long sounds (music) stream
// through their own decoder as ever and are never kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/bass/bass.h"
#include "platform/bass/decoder.h"

namespace platform::bass {

// As BASS_StreamCreateFile from memory (mem non-zero, offset 0), for bytes
// that are the whole content of the sound called `name` (a pack entry). A
// short sound is decoded whole and kept under `name`; a later stream of that
// name over the same bytes plays the kept samples without decoding. Bytes
// that differ from those kept (another pack, another file of that name) are
// decoded afresh and replace them. Answers and errors as BASS_StreamCreateFile.
HSTREAM create_named_stream(const std::string& name, const void* data, QWORD length, DWORD flags);

namespace decode_cache {

// The samples kept, with the bytes they came from, stay within this many
// bytes: the least recently played go first. The sounds played every few
// frames (steps, beeps, landings) take a few KB each and the loops of a run's
// hazards under 1 MB each, so a run's sounds stay decoded; every short sound
// of the game together would take about 25 MB, which would otherwise stay in
// memory for good.
inline constexpr std::size_t kDefaultBudget = std::size_t{8} << 20;
void set_budget(std::size_t bytes);

struct Stats {
  std::size_t sounds = 0;  // kept now
  std::size_t bytes = 0;   // their samples and bytes
  std::uint64_t hits = 0;    // streams made from kept samples
  std::uint64_t misses = 0;  // short sounds decoded
};
Stats stats();

// Forgets every kept sound and the counts, and restores the default budget.
void clear();

// The kept samples of `name` when they were decoded from exactly these bytes.
std::shared_ptr<const DecodedSound> find(const std::string& name, const void* data, std::size_t length);
// Keeps `sound`, decoded from these bytes, as the samples of `name`.
void keep(const std::string& name, const void* data, std::size_t length,
          std::shared_ptr<const DecodedSound> sound);

}  // namespace decode_cache
}  // namespace platform::bass
