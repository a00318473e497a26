/*
 * Reads a sound's manifest parameters, maps each recipe name to its function, and holds two
 * helpers the families share: mono wraps a peak-normalised buffer as a one-channel Sound, and
 * noise_loop turns coloured noise into a loop bed.
 */
#include "recipes.h"

#include <stdexcept>

namespace sounds {

std::string Params::text(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) throw std::invalid_argument("missing parameter " + key);
  return it->second;
}

// An absent key gives the fallback, but a present value must be wholly a number: "12x", an empty
// value, or one std::stoi rejects (not numeric, out of int range) all throw.
int Params::integer(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  std::size_t used = 0;
  int v = 0;
  try {
    v = std::stoi(it->second, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != it->second.size()) throw std::invalid_argument(key + " is not a whole number: " + it->second);
  return v;
}

const std::map<std::string, Recipe>& recipes() {
  static const std::map<std::string, Recipe> table = {
      {"step", step},   {"land", land},   {"push", push},         {"ambience", ambience}, {"hole", hole},
      {"hit", hit},     {"horse", horse}, {"obstacle", obstacle}, {"cue", cue},           {"music", music},
      {"voice", voice},
  };
  return table;
}

Sound mono(Buffer b, double peak, bool loop) {
  normalise(b, peak);
  Sound s;
  s.left = std::move(b);
  s.loop = loop;
  return s;
}

Buffer noise_loop(Rng& rng, double length, const std::function<void(Buffer&)>& colour) {
  // A quarter of the length, at most half a second: a 2 s loop gets 0.5 s, a 1 s loop 0.25 s; the
  // noise is made that much longer so close_loop has the surplus to overlap.
  const double crossfade = std::min(0.5, length / 4);
  Buffer b = white(rng, length + crossfade);
  colour(b);
  return close_loop(b, crossfade);
}

}  // namespace sounds
