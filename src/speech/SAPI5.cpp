/*
 * Adapts the SAPI-like platform voice to the program's units. Rate is converted between words per
 * minute and the platform's exponential steps, and volume is truncated to a whole number. Pitch is
 * never sent as a setting: it is kept in _pitch and prefixed as mark-up to every text spoken or
 * rendered. The constructor makes the voice through the platform layer and purges it, and every
 * later method assumes engine is set.
 */
#include "speech/SAPI5.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "dazuz/errors.h"
#include "platform/system.h"

namespace speech::SAPI5 {

namespace sapi = platform::speech::sapi;

namespace {

constexpr double kRateBase = 150.0;
constexpr double kRateFactor = 1.11;

// Nearest whole number, exact halves to the even one (the FPU's default mode).
double round_even(double v) { return std::nearbyint(v); }

// Two decimal places from the exact binary value, halves to even, then the
// fraction dropped: 50.7 -> 50, 50.996 -> 51, 99.999 -> 100.
int volume_of(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return static_cast<int>(std::trunc(std::strtod(buf, nullptr)));
}

bool has_layer(const std::string& system) { return system == "Windows" || system == "Linux"; }

}  // namespace

long long words_per_minute(int rate_step) {
  // Step 0 gives 150; step 3 gives 150 × 1.11³ ≈ 205.1, so 205.
  return static_cast<long long>(round_even(kRateBase * std::pow(kRateFactor, rate_step)));
}

int rate_step(double wpm) {
  // The inverse of words_per_minute, rounded to a whole step: 200 wpm gives log(1.333)/log(1.11) ≈
  // 2.76, so step 3, which reads back as 205.
  return static_cast<int>(round_even(std::log(wpm / kRateBase) / std::log(kRateFactor)));
}

SAPI5::SAPI5() {
  if (!has_layer(platform::platform_name())) {
    throw dazuz::RuntimeError("Microsoft Speech API 5.x is only available on Windows");
  }
  try {
    auto& layer = sapi::platform();
    // Any std::exception from initialisation, voice creation or the first stop is reported as the
    // ImportError below.
    layer.CoInitialize();
    engine = layer.create_voice();
    if (!engine) throw std::runtime_error("no voice object");
    _pitch = 0;
    stop();
  } catch (const std::exception& e) {
    throw dazuz::ImportError(
        std::string("The speech automation layer is not properly installed on this computer (") + e.what() +
        ")");
  }
}

std::string SAPI5::marked_up(const std::string& text) const {
  // Pitch 3 and "Hello" give "<pitch absmiddle='3'>Hello".
  return "<pitch absmiddle='" + std::to_string(_pitch) + "'>" + text;
}

void SAPI5::speak(const std::string& text, bool interrupt) {
  if (interrupt) stop();
  engine->Speak(marked_up(text), sapi::SVSFlagsAsync);
}

// An empty text with the purge flag cuts speech off: the queue is emptied and nothing new is said.
void SAPI5::stop() { engine->Speak("", sapi::SVSFlagsAsync | sapi::SVSFPurgeBeforeSpeak); }

std::vector<std::string> SAPI5::available_voices() {
  std::vector<std::string> out;
  for (const auto& token : engine->GetVoices()) out.push_back(token.GetDescription());
  return out;
}

Value SAPI5::get(const std::string& attribute) {
  const std::string name = lower(attribute);
  if (name == "pitch") return static_cast<long long>(_pitch);
  if (name == "rate") return words_per_minute(engine->Rate());
  if (name == "volume") return static_cast<long long>(engine->Volume());
  if (name == "voice") return engine->Voice().GetDescription();
  unknown_attribute(name);
}

void SAPI5::set(const std::string& attribute, const Value& value) {
  const std::string name = lower(attribute);
  if (name == "pitch") {
    // The range is checked before rounding, and halves go to even: 2.5 becomes 2.
    _pitch = static_cast<int>(round_even(checked_number(name, value, -10, 10, "-10--10")));
  } else if (name == "rate") {
    const double wpm = checked_number(name, value, 50, 450, "50--450");
    // 450 wpm maps to step 11 and 50 wpm to step -11, so the ends of the accepted range are cut to
    // kMinRate..kMaxRate.
    engine->Rate(std::clamp(rate_step(wpm), sapi::kMinRate, sapi::kMaxRate));
  } else if (name == "volume") {
    engine->Volume(volume_of(checked_number(name, value, 0, 100, "0--100")));
  } else if (name == "voice") {
    const std::string& wanted = checked_text(name, value);
    bool found = false;
    // Every match is selected in turn: of voices sharing a description the
    // last one stays selected.
    for (const auto& token : engine->GetVoices()) {
      if (token.GetDescription() == wanted) {
        engine->Voice(token);
        found = true;
      }
    }
    if (!found) throw dazuz::InvalidValue("Voice \"" + wanted + "\" not available");
  } else {
    unknown_attribute(name);
  }
}

void SAPI5::speak_to_wav(const std::string& text, const std::string& path) {
  const std::string out = checked_wav_path(path);
  auto stream = sapi::platform().create_file_stream();
  stream->Open(out, sapi::SSFMCreateForWrite);
  struct Restore {
    sapi::SpVoice& voice;
    ~Restore() {
      try {
        voice.AudioOutputStream(nullptr);
      } catch (...) {
        // Back on the audio output is best effort while an error unwinds.
      }
    }
  };
  // Output is redirected before Restore exists, so Restore only undoes failures after this point;
  // its destructor runs after Close at the end of the scope, and also when Speak or Close throws.
  engine->AudioOutputStream(stream);
  Restore restore{*engine};
  // Without the async flag, Speak returns only when the text is rendered, so the stream is
  // complete before Close.
  engine->Speak(marked_up(text), sapi::SVSFDefault);
  stream->Close();
}

}  // namespace speech::SAPI5
