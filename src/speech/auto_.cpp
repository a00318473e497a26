#include "speech/auto_.h"

#include <memory>

#include "platform/speech/selector.h"
#include "platform/system.h"

namespace speech::auto_ {
namespace {

std::unique_ptr<SAPI::tts_voice>& voice_slot() {
  static std::unique_ptr<SAPI::tts_voice> voice;
  return voice;
}

}  // namespace

SAPI::tts_voice& v() {
  auto& voice = voice_slot();
  if (!voice) voice = std::make_unique<SAPI::tts_voice>();
  return *voice;
}

void reset_voice() { voice_slot().reset(); }

void speak(const std::string& text, bool interrupt) {
  if (platform::platform_name() == "Darwin") {
    v().speak(text, interrupt);
    return;
  }
  // A new automatic output for every sentence: it looks for an active output
  // again each time.
  platform::speech::Selector output;
  output.speak(text, interrupt);
}

}  // namespace speech::auto_
