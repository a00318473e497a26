// The SAPI-like layer on espeak-ng: voices are espeak-ng's (the token's id its
// identifier, the description its name), speech to the audio output is
// synthesised on the calling thread and played as a stream of our audio layer
// queued after what is still being said (the espeak-ng speech output's
// queueing), and speech into a file stream is written as a 16-bit mono WAVE
// file with libsndfile.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/speech/espeak_output.h"
#include "platform/speech/sapi.h"

namespace platform::speech::sapi {

class EspeakFileStream final : public SpFileStream {
 public:
  ~EspeakFileStream() override;
  void Open(const std::string& path, int mode) override;
  void Close() override;
  // Appends samples at espeak_rate(); nothing when the stream is not open.
  void write(const std::vector<std::int16_t>& samples);
  bool is_open() const { return file_ != nullptr; }

 private:
  void* file_ = nullptr;  // SNDFILE*
};

class EspeakVoice final : public SpVoice {
 public:
  EspeakVoice();
  void Speak(const std::string& text, int flags) override;
  std::vector<VoiceToken> GetVoices() override;
  VoiceToken Voice() override { return current_; }
  void Voice(const VoiceToken& token) override;
  int Rate() override { return rate_; }
  void Rate(int rate) override;
  int Volume() override { return volume_; }
  void Volume(int volume) override;
  void AudioOutputStream(std::shared_ptr<SpFileStream> stream) override;

  // The audio path (its stream and settings), for tests.
  const EspeakOutput& output() const { return out_; }

 private:
  EspeakOutput out_;
  std::shared_ptr<EspeakFileStream> file_;
  VoiceToken current_;
  int rate_ = 0;
  int volume_ = 100;
};

// The layer's platform object (what platform() gives unless a test installed another).
std::shared_ptr<Platform> make_espeak_platform();

// espeak-ng's words per minute for a rate step (175 at step 0).
int espeak_rate_for_step(int step);

}  // namespace platform::speech::sapi
