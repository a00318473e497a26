#include "manifest.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/bass/sound_file.h"

namespace sounds {
namespace {

bool plain_ogg_name(const std::string& name) {
  if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".ogg") != 0 || name[0] == '.') return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-')) return false;
  return true;
}

}  // namespace

std::vector<Entry> read_manifest(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read the manifest " + path);
  std::vector<Entry> entries;
  std::set<std::string> names;
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    Entry e;
    if (!(words >> e.name)) continue;
    if (!(words >> e.recipe)) throw std::runtime_error(where + e.name + " has no recipe");
    if (!plain_ogg_name(e.name)) throw std::runtime_error(where + "not a plain .ogg file name: " + e.name);
    if (!recipes().count(e.recipe)) throw std::runtime_error(where + "unknown recipe " + e.recipe);
    if (!names.insert(e.name).second) throw std::runtime_error(where + e.name + " is listed twice");
    std::map<std::string, std::string> values;
    for (std::string word; words >> word;) {
      const auto eq = word.find('=');
      if (eq == std::string::npos || eq == 0) throw std::runtime_error(where + "not key=value: " + word);
      values[word.substr(0, eq)] = word.substr(eq + 1);
    }
    e.params = Params(std::move(values));
    entries.push_back(std::move(e));
  }
  return entries;
}

Sound render(const Entry& entry, std::uint64_t seed) {
  Rng rng(seed_for(entry.name, seed));
  Sound s;
  try {
    s = recipes().at(entry.recipe)(entry.params, rng);
  } catch (const std::exception& e) {
    throw std::runtime_error(entry.name + ": " + e.what());
  }
  if (s.left.empty() || (!s.right.empty() && s.right.size() != s.left.size()))
    throw std::runtime_error(entry.name + ": the recipe made no sound");
  for (const Buffer* b : {&s.left, &s.right})
    for (float v : *b)
      if (!std::isfinite(v)) throw std::runtime_error(entry.name + ": the recipe made samples that are not numbers");
  return s;
}

std::string encode(const Sound& sound) {
  namespace pb = platform::bass;
  std::string bytes;
  if (sound.right.empty()) {
    bytes = pb::encode_sound_file(sound.left, 1, kRate, pb::SoundFileFormat::OggVorbis);
  } else {
    std::vector<float> frames(sound.left.size() * 2);
    for (std::size_t i = 0; i < sound.left.size(); ++i) {
      frames[2 * i] = sound.left[i];
      frames[2 * i + 1] = sound.right[i];
    }
    bytes = pb::encode_sound_file(frames, 2, kRate, pb::SoundFileFormat::OggVorbis);
  }
  if (bytes.empty()) throw std::runtime_error("the Ogg Vorbis encoder refused the sound");
  return bytes;
}

}  // namespace sounds
