// The back-end object every audio back-end provides, the error for an action
// a back-end does not offer, and what a back-end package hands out.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "dazuz/errors.h"

namespace dazuz::audio {

using dazuz::BackActionNotSupported;

// The back-end object that the engine starts, serves once per frame and
// stops. The operations have no behaviour of their own: calling one of them
// on the base explicitly does nothing (is_hrtf_compatible answers false).
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void initialize() = 0;
  virtual void update_audio_system() = 0;
  virtual void quit() = 0;
  virtual bool is_hrtf_compatible() = 0;
  virtual void enable_hrtf(bool should_enable) = 0;
};

// A sound of whichever back-end is in use, for engine code that must work on
// any of them: load by name, play, stop. Results are truth values.
class AnySound {
 public:
  virtual ~AnySound() = default;
  virtual bool load(const std::string& filename) = 0;
  virtual bool play() = 0;
  virtual bool stop() = 0;
};

namespace detail {
// An operation that "returns nothing" answers false.
template <class F>
bool truth_of(F&& call) {
  if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
    call();
    return false;
  } else {
    return static_cast<bool>(call());
  }
}
}  // namespace detail

// Wraps one back-end's own sound class as an AnySound.
template <class S>
class ErasedSound final : public AnySound {
 public:
  bool load(const std::string& filename) override {
    return detail::truth_of([&] { return sound.load(filename); });
  }
  bool play() override {
    return detail::truth_of([&] { return sound.play(); });
  }
  bool stop() override {
    return detail::truth_of([&] { return sound.stop(); });
  }

  S sound;
};

// A back-end package as the engine keeps it (dazuz::audio_backend): its name
// and the factory of its sound. Game and tools code use the BASS classes
// directly; engine code that must run on any back-end makes sounds here.
struct BackendPackage {
  const char* name;  // "bass", "openal"
  // A new sound of this back-end with nothing loaded.
  std::unique_ptr<AnySound> (*make_sound)();
};

}  // namespace dazuz::audio
