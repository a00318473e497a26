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

// A sound of whichever back-end is in use, for code that must work on any of
// them: load by name, play, stop; and, where the back-end's sound offers
// them, play to the end, close, pan and pitch (BackActionNotSupported where it
// does not). Results are truth values.
class AnySound {
 public:
  virtual ~AnySound() = default;
  virtual bool load(const std::string& filename) = 0;
  virtual bool play() = 0;
  virtual bool stop() = 0;
  // Plays once and returns when it has ended, pumping the engine's events.
  virtual bool play_wait() = 0;
  // Lets go of what was loaded.
  virtual bool close() = 0;
  // -100 (left) to 100 (right).
  virtual void pan(double value) = 0;
  // Percent of the loaded sound's own rate (100: as recorded).
  virtual double pitch() const = 0;
  virtual void pitch(double percent) = 0;
  // The loaded sound's own rate, in Hz.
  virtual double freq() const = 0;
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
  bool play_wait() override {
    if constexpr (requires { sound.play_wait(); }) {
      return detail::truth_of([&] { return sound.play_wait(); });
    } else {
      throw BackActionNotSupported("This back-end's sound cannot play to its end");
    }
  }
  bool close() override {
    if constexpr (requires { sound.close(); }) {
      return detail::truth_of([&] { return sound.close(); });
    } else {
      throw BackActionNotSupported("This back-end's sound cannot be closed");
    }
  }
  void pan(double value) override {
    if constexpr (requires { sound.pan(value); }) {
      sound.pan(value);
    } else {
      throw BackActionNotSupported("This back-end's sound has no pan");
    }
  }
  double pitch() const override {
    if constexpr (requires { sound.pitch(); }) {
      return sound.pitch();
    } else {
      throw BackActionNotSupported("This back-end's sound has no pitch");
    }
  }
  void pitch(double percent) override {
    if constexpr (requires { sound.pitch(percent); }) {
      sound.pitch(percent);
    } else {
      throw BackActionNotSupported("This back-end's sound has no pitch");
    }
  }
  double freq() const override {
    if constexpr (requires { sound.freq; }) {
      return sound.freq;
    } else {
      throw BackActionNotSupported("This back-end's sound has no rate of its own");
    }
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
