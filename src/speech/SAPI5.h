// The SAPI 5 voice: speaks texts in the background, stops, lists and chooses
// voices by description, reads and sets pitch, rate and volume in the
// program's own units, and renders a text into a WAVE file. It runs on the
// SAPI-like platform layer (platform/speech/sapi.h), which Windows and Linux
// (espeak-ng) provide.
//
// Attributes (names compared in lower case):
//   "pitch"   whole steps -10..10, kept here and sent as mark-up before every text
//   "rate"    words per minute 50..450; 150 is the platform's step 0, each
//             step a factor of 1.11 (steps beyond -10..10 are sent clamped)
//   "volume"  0..100
//   "voice"   the description of an installed voice (UTF-8)
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/speech/sapi.h"
#include "speech/voice_common.h"

namespace speech::SAPI5 {

class SAPI5 {
 public:
  // Fails with RuntimeError "Microsoft Speech API 5.x is only available on
  // Windows" on a system without the layer, and with ImportError when the
  // layer cannot make its voice. The new voice is silent, pitch 0.
  SAPI5();

  // Queues the text after any speech in progress (after cutting that off
  // with `interrupt`) and returns at once.
  void speak(const std::string& text, bool interrupt = false);
  // Drops all queued and current speech; returns at once.
  void stop();
  // The descriptions of the installed voices, in the platform's order.
  std::vector<std::string> available_voices();
  // InvalidValue for a name it does not know.
  Value get(const std::string& attribute);
  // TypeError for a value of the wrong kind, InvalidValue out of range or for
  // an unknown name or voice; a refused value changes nothing.
  void set(const std::string& attribute, const Value& value);
  // Renders the text into a WAVE file and returns when it is written; the
  // voice speaks through the audio output again afterwards.
  void speak_to_wav(const std::string& text, const std::string& path);

  // The platform voice, owned for the object's whole life.
  std::unique_ptr<platform::speech::sapi::SpVoice> engine;
  int _pitch = 0;

 private:
  std::string marked_up(const std::string& text) const;
};

// The words per minute of a rate step and the step of a words-per-minute
// value (before clamping).
long long words_per_minute(int rate_step);
int rate_step(double words_per_minute);

}  // namespace speech::SAPI5
