// The manifest: one line per sound of the pack, its name, its recipe and the
// recipe's parameters ("name recipe key=value ..."; "#" starts a comment).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recipes.h"

namespace sounds {

struct Entry {
  std::string name;    // the pack entry's name, also its file name
  std::string recipe;  // a key of recipes()
  Params params;
};

// Reads and checks the whole manifest; std::runtime_error naming the file
// and line for a malformed line, an unknown recipe, a name that is not a
// plain "*.ogg" file name, or a name given twice.
std::vector<Entry> read_manifest(const std::string& path);

// The sound of one entry, with the pack's headroom: the same seed always
// gives the same sound.
// std::runtime_error naming the entry when its recipe fails or makes
// nothing, or anything but finite samples.
Sound render(const Entry& entry, std::uint64_t seed);

// The sound as an Ogg Vorbis file at kRate, turned down further when the
// file would peak over -3 dBFS.
std::string encode(const Sound& sound);

inline constexpr std::uint64_t kDefaultSeed = 18;

}  // namespace sounds
