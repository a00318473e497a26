// One playable sound on the OpenAL back-end: an audio source of the world with
// the decoded data of the names loaded into it queued on it, in load order.
// No volume, pitch or pan of its own: set them on get_source_object(), or play
// positioned sounds through the pool.
//
// load only adds data and never changes whether the sound plays: data loaded
// into a playing sound follows what is playing; into a paused sound it plays
// after the rest once resumed; into a stopped or finished sound it is heard at
// the next play, which starts from the beginning of everything loaded.
#pragma once

#include <memory>
#include <string>

#include "dazuz/audio/openal/world.h"
#include "dazuz/audio/sound.h"

namespace dazuz::audio::openal {

class Sound {
 public:
  // Takes the active back-end's world (RuntimeError before it is started),
  // makes the sound's source and loads soundfile unless it is empty. The
  // loaders' errors propagate, and no sound is made.
  explicit Sound(const std::string& soundfile = "");
  // Frees the source (and its buffers) in the world.
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Queues the data of soundfile after what the source holds and returns the
  // source. Nothing found: the source unchanged. InvalidValue "No audio data
  // provided" for an empty name; the loaders' errors propagate.
  std::shared_ptr<Source> load(const std::string& soundfile);
  // Starts the source (a paused one continues, any other starts again from the
  // beginning) and updates the world at once. OpenAL's errors propagate.
  void play();
  // These three turn any failure of the world into SoundNotPlayingError. A
  // sound never played is left alone by stop and pause; resume plays it.
  void stop();
  void pause();
  void resume();
  std::shared_ptr<Source> get_source_object() { return source; }

  // The name given last to the constructor or load.
  std::string soundfile;
  std::shared_ptr<AudioWorld> world;
  std::shared_ptr<Source> source;
};

static_assert(dazuz::audio::Sound<Sound>);

}  // namespace dazuz::audio::openal
