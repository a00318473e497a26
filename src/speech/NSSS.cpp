/*
 * Wraps the macOS synthesiser in the voice interface. The constructor loads the synthesiser class
 * itself and allocates the one synthesiser kept in tts. Voice listing and voice changes go through
 * a class looked up once and cached in module_slot. Attribute names are lowered before comparison,
 * and volume is scaled between the caller's 0..100 and the synthesiser's 0..1. Rendering to a file
 * runs the system's say program instead of using the synthesiser object.
 */
#include "speech/NSSS.h"

#include <algorithm>

#include "dazuz/errors.h"
#include "platform/system.h"

namespace speech::NSSS {

namespace nsss = platform::speech::nsss;

namespace {

const char* const kNotInstalled = "NSSpeechSynthesizer not properly installed on this computer";

// AppKit, or Cocoa when AppKit cannot be loaded. A failure of the AppKit
// lookup other than a failure to load reaches the caller.
std::shared_ptr<nsss::SynthesizerClass> look_up() {
  // Only a LoadFailure from AppKit leads to the Cocoa attempt; any other AppKit error, and any
  // error from Cocoa, propagates to module_class.
  try {
    return nsss::load_synthesizer_class("AppKit");
  } catch (const nsss::LoadFailure&) {
    return nsss::load_synthesizer_class("Cocoa");
  }
}

bool looked_up = false;

std::shared_ptr<nsss::SynthesizerClass>& module_slot() {
  static std::shared_ptr<nsss::SynthesizerClass> cls;
  return cls;
}

nsss::SynthesizerClass& module_class_or_fail() {
  auto cls = module_class();
  if (!cls) throw dazuz::ImportError(kNotInstalled);
  return *cls;
}

}  // namespace

std::string voice_name(const std::string& identifier) {
  const std::size_t dot = identifier.rfind('.');
  return dot == std::string::npos ? identifier : identifier.substr(dot + 1);
}

std::shared_ptr<nsss::SynthesizerClass> module_class() {
  if (!looked_up) {
    // Set before the lookup, so a lookup that throws is not retried on later calls; only
    // reset_module clears it.
    looked_up = true;
    try {
      module_slot() = look_up();
    } catch (...) {
      module_slot() = nullptr;  // the module loads all the same
    }
  }
  return module_slot();
}

void reset_module() {
  looked_up = false;
  module_slot() = nullptr;
}

NSSS::NSSS() {
  // The platform is checked before anything is loaded, so off macOS the error is the RuntimeError,
  // whatever is installed.
  if (platform::platform_name() != "Darwin") {
    throw dazuz::RuntimeError("NSSpeechSynthesizer wrapper only available on Mac OS X");
  }
  std::shared_ptr<nsss::SynthesizerClass> cls;
  try {
    cls = nsss::load_synthesizer_class("AppKit");
  } catch (const nsss::LoadFailure&) {
    try {
      cls = nsss::load_synthesizer_class("Cocoa");
    } catch (...) {
      throw dazuz::ImportError(kNotInstalled);
    }
  }
  if (!cls) throw dazuz::ImportError(kNotInstalled);
  tts = cls->alloc_initWithVoice_nil();
}

void NSSS::speak(const std::string& text, bool interrupt) {
  if (interrupt) stop();
  tts->startSpeakingString(text);
}

void NSSS::stop() { tts->stopSpeaking(); }

std::vector<std::string> NSSS::available_voices() {
  std::vector<std::string> names;
  for (const auto& id : module_class_or_fail().availableVoices()) names.push_back(voice_name(id));
  return names;
}

Value NSSS::get(const std::string& attribute) {
  const std::string name = lower(attribute);
  if (name == "voice") return voice_name(tts->voice());
  // The synthesiser holds volume as a fraction: 0.5 reads back as 50.
  if (name == "volume") return tts->volume() * 100;
  if (name == "rate") return tts->rate();
  unknown_attribute(name);
}

void NSSS::set(const std::string& attribute, const Value& value) {
  const std::string name = lower(attribute);
  if (name == "voice") {
    const std::string& wanted = checked_text(name, value);
    const auto names = available_voices();
    // Checked against the names first, so an unknown voice throws before any setting changes; the
    // loop below then takes the first identifier whose name matches, so with "a.V" and "b.V"
    // listed in that order, "V" selects "a.V".
    if (std::find(names.begin(), names.end(), wanted) == names.end()) {
      throw dazuz::InvalidValue(wanted + " is not an available voice");
    }
    for (const auto& id : module_class_or_fail().availableVoices()) {
      if (voice_name(id) != wanted) continue;
      const double volume = tts->volume();
      const double rate = tts->rate();
      tts->setVoice(id);
      tts->setRate(rate);
      tts->setVolume(volume);
      break;
    }
  } else if (name == "rate") {
    tts->setRate(checked_number(name, value, 50, 600, "50--600"));
  } else if (name == "volume") {
    // Scaled to a fraction: 75 becomes 0.75.
    tts->setVolume(checked_number(name, value, 0, 100, "0--100") * 0.01);
  } else {
    unknown_attribute(name);
  }
}

void NSSS::speak_to_wav(const std::string& text, const std::string& path) {
  const std::string out = checked_wav_path(path);
  // checked_wav_path guarantees the path ends in ".wav", so dropping four characters gives say the
  // path without that suffix.
  nsss::run_program({"say", "-v", voice_name(tts->voice()), "-o", out.substr(0, out.size() - 4),
                     "--data-format=LEF32@8000", "--file-format=WAVE", "\"" + text + "\""});
}

}  // namespace speech::NSSS
