// Speech through espeak-ng, played by our own audio layer: the synthesiser
// that needs no daemon, asked after the screen readers' channel. Text is
// synthesised on the calling thread (espeak-ng's synchronous mode, 22050 Hz
// mono), brought to the output's rate and played as a stream from memory, so
// speaking returns while the speech is heard. Needs an initialised audio
// device (platform/bass).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/speech/selector.h"

namespace platform::speech {

// Starts espeak-ng once for the process (synchronous synthesis; a missing
// voice data folder is reported, never ends the process). True when ready.
bool espeak_ready();
// The sample rate espeak-ng synthesises at (22050), 0 when it is not ready.
int espeak_rate();
// What a synthesis speaks with: an espeak-ng voice (name or identifier) and
// its parameters. The defaults are the speech output's own.
struct EspeakSettings {
  std::string voice = "en";
  int rate = 175;    // words per minute, 80 to 450
  int pitch = 50;    // 0 to 100
  int volume = 100;  // 0 to 200, 100 normal
  bool operator==(const EspeakSettings&) const = default;
};
// The text (UTF-8, plain: no mark-up is read) as 16-bit mono samples at
// espeak_rate(); empty when espeak-ng is not ready or the text makes no sound.
std::vector<std::int16_t> espeak_synthesise(const std::string& text, const EspeakSettings& settings = {});

// The rate speech is played at: the audio layer's output rate, so the mixer
// plays it as it is. espeak-ng's samples are brought there by a band-limited
// resampler (libsoxr at its high quality): the mixer's linear interpolation
// would leave images of the voice above espeak-ng's band, heard as hiss.
inline constexpr int kPlayRate = 44100;
// `samples` at `rate` as the same sound at kPlayRate (16-bit, dithered).
std::vector<std::int16_t> resample_to_play_rate(const std::vector<std::int16_t>& samples, int rate);

class EspeakOutput final : public Output {
 public:
  explicit EspeakOutput(EspeakSettings settings = {}) : settings(std::move(settings)) {}
  ~EspeakOutput() override;
  EspeakOutput(const EspeakOutput&) = delete;
  EspeakOutput& operator=(const EspeakOutput&) = delete;

  std::string name() const override { return "espeak-ng"; }
  // espeak-ng is ready and an audio device is initialised.
  bool is_active() override;
  // Without `interrupt` the text follows what is still being said; with it,
  // what is being said stops first. False when it could not be played.
  bool speak(const std::string& text, bool interrupt) override;
  void silence() override;

  // The stream now playing or last played (0: none), for tests.
  std::uint32_t stream() const { return stream_; }

  // What the next texts are spoken with.
  EspeakSettings settings;

 private:
  void release();

  std::uint32_t stream_ = 0;
  std::string file_;                // the WAV bytes the stream plays
  std::vector<std::int16_t> pcm_;  // the same as samples at kPlayRate, for queueing
};

}  // namespace platform::speech
