// Ambience areas: looping sounds spread over rectangles of the track, in a
// pool of their own (the engine's positioned pool, not the game's). Inside
// an area the player hears it full and centred; beside it, from its nearest
// point, fading 2 dB a square; beyond 70 squares its stream is shut and
// starts again from its beginning on the way back. The level's five areas
// and every hazard hole's loop sound here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dazuz/audio/bass/soundpool.h"

namespace core::sound_source {

class sound_source {
 public:
  // Starts the sound, looping, when the process-wide pack holds an entry of
  // exactly that name (a loose file does not count) and the pool can play
  // it; otherwise the area stays silent for its whole life.
  sound_source(std::int64_t source_lx, std::int64_t source_rx, std::int64_t source_miny, std::int64_t source_maxy,
               const std::string& file, bool source_paused = false);

  std::int64_t lx, rx, miny, maxy;
  std::string soundfile;
  // The pool item that plays the sound; nullptr for a silent area.
  std::shared_ptr<dazuz::audio::bass::SoundPoolItem> source_sound;
};

// The pool every area plays in (the engine's defaults: cut-off 70, pan step
// 20, volume step 2, pitch 4 lower below the listener). Made at load.
dazuz::audio::bass::SoundPool& sourcepool();
// Every area ever spawned, in order; destroying them does not empty it.
extern std::vector<std::shared_ptr<sound_source>> sources;

void spawn_source(std::int64_t source_lx, std::int64_t source_rx, std::int64_t source_miny,
                  std::int64_t source_maxy, const std::string& source_file, bool source_paused = false);
// Stops every area's sound and frees its stream (silent areas are skipped);
// harmless to repeat.
void destroy_all_sound_sources();

// A new pool and no areas. Needs the engine started.
void load();
// The pool and the areas dropped (before the engine stops).
void unload();

}  // namespace core::sound_source
