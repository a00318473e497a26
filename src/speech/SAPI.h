// The voice facade: one speech voice over whichever system voice fits the
// operating system, the macOS system voice on "Darwin" and the SAPI 5 voice
// everywhere else. Every operation forwards to that engine; values pass
// through unchanged both ways.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "speech/NSSS.h"
#include "speech/SAPI5.h"
#include "speech/voice_common.h"

namespace speech::SAPI {

class tts_voice {
 public:
  // Fails with the engine's error when the engine cannot be made.
  tts_voice();

  std::vector<std::string> get_voices();
  void set_rate(const Value& rate);
  Value get_rate();
  void set_pitch(const Value& pitch);
  Value get_pitch();
  void set_volume(const Value& volume);
  Value get_volume();
  void set_voice(const Value& voice);
  void stop();
  // With `interrupt` the engine is stopped first; then the text is handed to
  // the engine's speak with its own interrupt left off. Returns at once.
  void speak(const std::string& text, bool interrupt = false);

  // The properties rate, pitch and volume.
  Value rate() { return get_rate(); }
  void rate(const Value& v) { set_rate(v); }
  Value pitch() { return get_pitch(); }
  void pitch(const Value& v) { set_pitch(v); }
  Value volume() { return get_volume(); }
  void volume(const Value& v) { set_volume(v); }

  std::variant<NSSS::NSSS, SAPI5::SAPI5> engine;

 private:
  template <class F>
  decltype(auto) visit(F&& f) {
    return std::visit(std::forward<F>(f), engine);
  }
};

}  // namespace speech::SAPI
