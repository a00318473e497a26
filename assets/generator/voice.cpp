// Spoken clips: the countdown and "go", voiced by espeak-ng and given a beep
// under each word and a little room.
#include <cmath>
#include <stdexcept>

#include "platform/speech/espeak_output.h"
#include "recipes.h"
#include "voices.h"

namespace sounds {
namespace {

Buffer say(const std::string& text, int pitch) {
  platform::speech::EspeakSettings settings;
  settings.rate = 150;
  settings.pitch = pitch;
  // Brought to the pack's rate as the game's fallback voice is, band-limited.
  static_assert(kRate == platform::speech::kPlayRate);
  const std::vector<std::int16_t> pcm = platform::speech::resample_to_play_rate(
      platform::speech::espeak_synthesise(text, settings), platform::speech::espeak_rate());
  if (pcm.empty()) throw std::runtime_error("espeak-ng made no sound for \"" + text + "\" (is espeak-ng-data installed?)");
  Buffer b(pcm.size());
  for (std::size_t i = 0; i < pcm.size(); ++i) b[i] = static_cast<float>(pcm[i] / 32768.0);
  // espeak-ng leaves silence around the word: keep a little of it.
  std::size_t first = 0, last = b.size();
  while (first < b.size() && std::fabs(b[first]) < 0.01f) ++first;
  while (last > first && std::fabs(b[last - 1]) < 0.01f) --last;
  Buffer word(b.begin() + static_cast<std::ptrdiff_t>(first), b.begin() + static_cast<std::ptrdiff_t>(last));
  fade(word, 0.005, 0.02);
  normalise(word, 1.0);
  return word;
}

}  // namespace

Sound voice(const Params& p, Rng&) {
  const std::string what = p.text("what");
  Buffer b = silence(0.05);
  if (what == "count") {  // "three", "two", "one", a second apart
    const char* words[] = {"three", "two", "one"};
    for (int i = 0; i < 3; ++i) {
      mix(b, note(440, 0.12, Wave::Sine, 0.003, 0.15), i * 1.0, 0.35);
      mix(b, say(words[i], 45), i * 1.0 + 0.05, 1.0);
    }
  } else if (what == "go") {
    mix(b, note(880, 0.25, Wave::Sine, 0.003, 0.3), 0, 0.4);
    mix(b, say("go!", 60), 0.03, 1.0);
  } else {
    throw std::invalid_argument("unknown spoken clip " + what);
  }
  b = reverb(b, 0.4, 0.5, 0.15, 0.3);
  fade(b, 0.001, 0.05);
  return mono(b, 0.8);
}

}  // namespace sounds
