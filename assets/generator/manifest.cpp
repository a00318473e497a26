/*
 * Reads the manifest into checked entries, renders each entry through its recipe with a seed drawn
 * from its name, and encodes the result as Ogg Vorbis. render rejects empty, mismatched or
 * non-finite output and turns every sound down by the same headroom. encode then decodes its own
 * output to measure the real peak, and re-encodes quieter until that peak is under the ceiling.
 * main calls read_manifest once, then render and encode for each entry, in that order.
 */
#include "manifest.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "platform/bass/decoder.h"
#include "platform/bass/sound_file.h"

namespace sounds {
namespace {

// Headroom for the whole pack: every recipe is turned down alike (so the
// balance between sounds stays), and none peaks over kCeiling as decoded
// from its file (Vorbis moves peaks a little). Where full-volume cues meet,
// the mix then has room before the output's limiter acts.
constexpr double kHeadroom = 0.8;       // -1.9 dB
constexpr double kCeiling = 0.7079458;  // -3 dBFS

// Decodes the whole file in blocks of 4096 frames and returns the largest absolute sample across
// all channels; each read's count is taken as frames, so a block holds that count times the
// channel count of interleaved samples.
double decoded_peak(const std::string& bytes) {
  int error = 0;
  auto decoder = platform::bass::Decoder::open_memory(bytes.data(), bytes.size(), error);
  if (!decoder) throw std::runtime_error("the encoded sound does not decode (error " + std::to_string(error) + ")");
  std::vector<float> block(4096 * static_cast<std::size_t>(decoder->channels()));
  double peak = 0;
  for (std::int64_t got; (got = decoder->read(block.data(), 4096)) > 0;)
    for (std::int64_t i = 0; i < got * decoder->channels(); ++i)
      peak = std::max(peak, static_cast<double>(std::fabs(block[static_cast<std::size_t>(i)])));
  return peak;
}

std::string encode_once(const Sound& sound) {
  namespace pb = platform::bass;
  std::string bytes;
  // An empty right channel means mono; otherwise the channels are interleaved left, right per
  // frame, so three frames become six floats. render has already made both channels the same
  // length.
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

bool plain_ogg_name(const std::string& name) {
  // Accepts only names longer than ".ogg" that end in ".ogg", do not start with a dot, and use
  // only letters, digits, '_', '.' and '-'. So "a.ogg" passes, while ".ogg" and "x/y.ogg" fail.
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
    // Everything from '#' onward is dropped before the line is split, so a line that is only a
    // comment has no words and is skipped. The count still includes it, so error messages name the
    // real file line.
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
      // A repeated key keeps its last value, and "k=" gives an empty value.
      values[word.substr(0, eq)] = word.substr(eq + 1);
    }
    e.params = Params(std::move(values));
    entries.push_back(std::move(e));
  }
  return entries;
}

Sound render(const Entry& entry, std::uint64_t seed) {
  // The stream depends only on the entry's name and the seed, so reordering or adding entries
  // leaves every other sound unchanged.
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
  gain(s.left, kHeadroom);
  gain(s.right, kHeadroom);
  return s;
}

std::string encode(const Sound& sound) {
  std::string bytes = encode_once(sound);
  // Turned down a little more while the file peaks over the ceiling.
  Sound quieter = sound;
  // Each turn scales by 0.98 of the ceiling over the measured peak, and the gains accumulate in
  // quieter. A peak of 0.8 gives a factor of about 0.867. After at most four re-encodes, one final
  // check decides.
  for (int turn = 0; turn < 4; ++turn) {
    const double peak = decoded_peak(bytes);
    if (peak <= kCeiling) return bytes;
    gain(quieter.left, 0.98 * kCeiling / peak);
    gain(quieter.right, 0.98 * kCeiling / peak);
    bytes = encode_once(quieter);
  }
  if (decoded_peak(bytes) > kCeiling) throw std::runtime_error("the sound peaks over -3 dBFS however far it is turned down");
  return bytes;
}

}  // namespace sounds
