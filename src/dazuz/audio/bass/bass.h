// The BASS back-end package: the back-end object that opens, starts and stops
// the default output device, the one output-device object of the process,
// and the package value the engine keeps as dazuz::audio_backend.
//
// The BASS sound (sound.h) and pool (soundpool.h) join this package; each is
// checked against the audio interfaces where it is defined:
//   static_assert(dazuz::audio::Sound<dazuz::audio::bass::Sound>);
//   static_assert(dazuz::audio::SoundPool<dazuz::audio::bass::SoundPool>);
#pragma once

#include <memory>

#include "dazuz/audio/audio.h"
#include "platform/bass/bass.h"

namespace dazuz::audio::bass {

// Throws BassError with the layer's error code when `ok` is 0; `call` names
// the call for the message.
void check(platform::bass::BOOL ok, const char* call);

// The output device: making one configures and initialises the default
// device; start and stop switch its output.
class OutputDevice {
 public:
  OutputDevice();
  void start();
  void stop();
};

// The process's one output-device object: empty until initialize, emptied by
// quit. Every BassAudioBackend works on this one.
extern std::unique_ptr<OutputDevice> generic_output;

class BassAudioBackend final : public audio::AudioBackend {
 public:
  // Makes a new output-device object, stores it in generic_output, starts it.
  void initialize() override;
  // Stops the output in generic_output, then empties it (the device itself
  // stays initialised). Throws when there is no output to stop.
  void quit() override;
  bool is_hrtf_compatible() override { return false; }
  // Always BackActionNotSupported.
  void enable_hrtf(bool should_enable) override;
  // This back-end has no per-frame work.
  void update_audio_system() override {}
};

// Hook for engine code that runs on any back-end: a new BASS sound behind the
// erased interface. Filled in where the BASS Sound is defined.
std::unique_ptr<audio::AnySound> make_sound();

// The package value for dazuz::audio_backend.
const audio::BackendPackage& package();

}  // namespace dazuz::audio::bass

// The package gathers the sound, the positioning functions and the pool.
#include "dazuz/audio/bass/sound.h"
#include "dazuz/audio/bass/soundpool.h"
