// The macOS system voice: speaks through the system speech synthesiser, lists
// and chooses voices by name (the last dot-separated part of a voice's
// identifier), reads and sets rate and volume, and renders a text into a WAVE
// file with the system's `say` program. Only macOS ("Darwin") has it; making
// one anywhere else fails.
//
// Attributes (names compared in lower case): "voice" (a voice name), "rate"
// (words per minute, 50..600), "volume" (0..100). There is no "pitch".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/speech/nsss.h"
#include "speech/voice_common.h"

namespace speech::NSSS {

class NSSS {
 public:
  // RuntimeError "NSSpeechSynthesizer wrapper only available on Mac OS X" on
  // any other system; ImportError "NSSpeechSynthesizer not properly installed
  // on this computer" when neither AppKit nor Cocoa yields the synthesiser.
  NSSS();

  // Starts speaking (after stopping speech in progress with `interrupt`) and
  // returns at once.
  void speak(const std::string& text, bool interrupt = false);
  void stop();
  // Names of the installed voices, in the system's order.
  std::vector<std::string> available_voices();
  Value get(const std::string& attribute);
  // A change of voice keeps the rate and volume in force before it.
  void set(const std::string& attribute, const Value& value);
  // Renders the text with `say` into the file and returns when `say` has
  // finished (its failures are not reported).
  void speak_to_wav(const std::string& text, const std::string& path);

  std::unique_ptr<platform::speech::nsss::Synthesizer> tts;
};

// The name of a voice identifier: the part after its last dot (all of it
// when it has none).
std::string voice_name(const std::string& identifier);

// The synthesiser class the module looked up when first used (AppKit, else
// Cocoa), or nullptr when neither provides it.
std::shared_ptr<platform::speech::nsss::SynthesizerClass> module_class();
// Forgets that lookup, so the next use looks again (tests).
void reset_module();

}  // namespace speech::NSSS
