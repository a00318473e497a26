// The OpenAL back-end package: the back-end object that makes the audio world
// on OpenAL Soft, the process's one world, the registry of OpenAL pools, the
// back-end's error kinds and the audio data lookup, plus the package's sound,
// pool and loaders (sound.h, soundpool.h, loaders.h).
//
// dazuz::initialize(AudioBackend::OPENAL) makes an OpenALAudioBackend,
// initializes it and keeps package() as dazuz::audio_backend. Sounds and pools
// take the world when they are built, so they can only be built while that
// is the engine's back-end (not before, nor after a restart on BASS); those
// built earlier keep their world.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dazuz/audio/audio.h"
#include "dazuz/audio/openal/loaders.h"
#include "dazuz/audio/openal/sound.h"
#include "dazuz/audio/openal/soundpool.h"
#include "dazuz/audio/openal/world.h"

namespace dazuz::audio::openal {

// A sound or pool could not stop, pause or resume a source.
class SoundNotPlayingError : public dazuz::InvalidArgument {
 public:
  explicit SoundNotPlayingError(const Source& source)
      : dazuz::InvalidArgument("Sound " + source.text() + " is no longer playing.") {}
};

// Runs one of the world's operations on the source; any failure becomes
// SoundNotPlayingError (the world's own error is not passed on).
template <class Op>
void as_playing(const Source& source, Op op) {
  try {
    op();
  } catch (...) {
    throw SoundNotPlayingError(source);
  }
}

// The audio world of the process, made by OpenALAudioBackend::initialize;
// empty before. Sounds and pools keep the world they took when built.
extern std::shared_ptr<AudioWorld> audio_world;
// The OpenAL pools that exist (a pool adds itself when built and takes itself
// out when destroyed). Not owning.
extern std::vector<SoundPool*> sound_pools;

class OpenALAudioBackend final : public audio::AudioBackend {
 public:
  // Makes a new audio world, stores it in audio_world (replacing any earlier
  // one) and makes it current. OpenALError when no device or context can be
  // made.
  void initialize() override;
  // The world's update: settings, queued data and freeing finished sounds.
  void update_audio_system() override;
  // Nothing: the world stays open until the process ends.
  void quit() override {}
  bool is_hrtf_compatible() override { return false; }
  // Always BackActionNotSupported: an HRTF is chosen per pool (set_hrtf).
  void enable_hrtf(bool should_enable) override;
};

// The sound data of a name: from the process-wide pack when one is registered
// (read by content: WAV, else anything libsndfile decodes), else from the file
// of that name (read by its extension). Nothing when a pack is registered and
// neither it nor the disk has the name. Without a pack a missing file fails in
// its loader.
std::optional<SoundData> _get_audio_data(const std::string& filename);
// Bytes in place of a name: WAV first; on a WAV format error, libsndfile
// (but a WAV whose frame rate reads 0 is its WaveFrameRateError); bytes the
// WAV reader fails on otherwise (too short to be anything) raise
// UnsupportedAudioFormatError.
SoundData _get_audio_data_mem(const std::string& bytes);

// The world sounds and pools are built on; RuntimeError unless OpenAL is the
// engine's active back-end (dazuz::audio_backend).
std::shared_ptr<AudioWorld> active_world();

// A new OpenAL sound behind the engine's back-end-neutral sound interface.
std::unique_ptr<audio::AnySound> make_sound();
// The package value for dazuz::audio_backend.
const audio::BackendPackage& package();

// Forgets the world (closing its device once no sound or pool holds it), the
// pool registry and any hidden extension; for tests.
void reset_state();

}  // namespace dazuz::audio::openal
