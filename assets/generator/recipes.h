// Recipes: each makes one sound from its parameters (the manifest's
// key=value words) and a random source seeded from the sound's name.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "dsp.h"

namespace sounds {

// A rendered sound: mono, or stereo (`right` not empty), and whether the game
// plays it looped (loops are made to meet end to start without a step).
struct Sound {
  Buffer left;
  Buffer right;
  bool loop = false;
};

class Params {
 public:
  Params() = default;
  explicit Params(std::map<std::string, std::string> values) : values_(std::move(values)) {}
  // The text value; std::invalid_argument when absent.
  std::string text(const std::string& key) const;
  int integer(const std::string& key, int fallback) const;

 private:
  std::map<std::string, std::string> values_;
};

using Recipe = Sound (*)(const Params&, Rng&);

// Every recipe by its manifest name.
const std::map<std::string, Recipe>& recipes();

// The families (one file each).
Sound step(const Params&, Rng&);       // footsteps.cpp: surface, variant
Sound land(const Params&, Rng&);       // surface, hard=0|1
Sound push(const Params&, Rng&);       // the "up" of a jump: surface, variant
Sound ambience(const Params&, Rng&);   // ambience.cpp: place
Sound hole(const Params&, Rng&);       // hole loops: kind
Sound hit(const Params&, Rng&);        // hits.cpp: cause
Sound horse(const Params&, Rng&);      // obstacles.cpp: part, variant
Sound obstacle(const Params&, Rng&);   // what
Sound cue(const Params&, Rng&);        // cues.cpp: what
Sound music(const Params&, Rng&);      // music.cpp: piece
Sound voice(const Params&, Rng&);      // voice.cpp: text

// Helpers shared by the families.
Sound mono(Buffer b, double peak, bool loop = false);
// A loop's noise bed of `length` seconds made seamless.
Buffer noise_loop(Rng& rng, double length, const std::function<void(Buffer&)>& colour);

}  // namespace sounds
