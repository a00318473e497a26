/*
 * Serves the SAPI-like layer with espeak-ng. Each voice drives an EspeakOutput by rewriting its
 * settings, so a new voice, rate, volume or pitch applies from the next Speak. Speech goes to the
 * audio stream or, once a file stream is attached, into a 16-bit mono WAVE file at espeak-ng's own
 * rate.
 */
#include "platform/speech/sapi_espeak.h"

#include <espeak-ng/speak_lib.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/bass/bass.h"
#include "platform/clock.h"

namespace platform::speech::sapi {
namespace {

namespace pb = platform::bass;

class EspeakPlatform final : public Platform {
 public:
  // Throws rather than hand out voices that would stay silent; espeak_ready starts espeak-ng on
  // its first call.
  void CoInitialize() override {
    if (!espeak_ready()) throw std::runtime_error("espeak-ng cannot start (is espeak-ng-data installed?)");
  }
  std::unique_ptr<SpVoice> create_voice() override { return std::make_unique<EspeakVoice>(); }
  std::shared_ptr<SpFileStream> create_file_stream() override { return std::make_shared<EspeakFileStream>(); }
};

// espeak-ng's middle pitch and the pitch units of one mark-up step.
constexpr int kMiddlePitch = 50;
// Each mark-up step moves the pitch 5 units, so steps -10 to 10 span pitch 0 to 100.
constexpr int kPitchPerStep = 5;

}  // namespace

std::shared_ptr<Platform> make_espeak_platform() { return std::make_shared<EspeakPlatform>(); }

// Each step scales the normal rate by 1.1. Step 10, for example, gives about 2.59 times normal,
// and the result is then clamped to espeak-ng's bounds.
int espeak_rate_for_step(int step) {
  const double wpm = espeakRATE_NORMAL * std::pow(1.1, std::clamp(step, kMinRate, kMaxRate));
  return std::clamp(static_cast<int>(std::lround(wpm)), espeakRATE_MINIMUM, espeakRATE_MAXIMUM);
}

// ---------------------------------------------------------------------------

EspeakFileStream::~EspeakFileStream() { Close(); }

// Any open file is completed first. The file takes espeak-ng's rate because samples written to it
// are not resampled.
void EspeakFileStream::Open(const std::string& path, int mode) {
  if (mode != SSFMCreateForWrite) throw std::invalid_argument("file streams open only for writing");
  Close();
  const int rate = espeak_rate();
  if (rate <= 0) throw std::runtime_error("espeak-ng cannot start");
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) throw std::runtime_error("cannot create " + path + ": " + sf_strerror(nullptr));
  file_ = f;
}

void EspeakFileStream::write(const std::vector<std::int16_t>& samples) {
  if (!file_ || samples.empty()) return;
  sf_write_short(static_cast<SNDFILE*>(file_), samples.data(), static_cast<sf_count_t>(samples.size()));
}

void EspeakFileStream::Close() {
  if (!file_) return;
  sf_close(static_cast<SNDFILE*>(file_));
  file_ = nullptr;
}

// ---------------------------------------------------------------------------

EspeakVoice::EspeakVoice() {
  // When no listed voice's identifier equals the configured name or ends with it as a last path
  // part, the fallback token uses that name for both id and description.
  const auto voices = GetVoices();
  current_ = {out_.settings.voice, out_.settings.voice};
  for (const auto& token : voices) {
    if (token.id == out_.settings.voice || token.id.ends_with("/" + out_.settings.voice)) {
      current_ = token;
      break;
    }
  }
}

void EspeakVoice::Speak(const std::string& text, int flags) {
  const MarkedText marked = parse_pitch_markup(text);
  // The pitch is set from every text, so a text without the element speaks at the middle pitch.
  out_.settings.pitch = kMiddlePitch + kPitchPerStep * marked.pitch;
  if (flags & SVSFPurgeBeforeSpeak) out_.silence();
  if (marked.text.empty()) return;
  if (file_) {
    file_->write(espeak_synthesise(marked.text, out_.settings));
    return;
  }
  // Always queued, since any purge happened above. A synchronous call then waits in 10 ms steps
  // until the stream stops playing.
  out_.speak(marked.text, false);
  if (!(flags & SVSFlagsAsync)) {
    while (out_.stream() != 0 && pb::BASS_ChannelIsActive(out_.stream()) == pb::BASS_ACTIVE_PLAYING) {
      platform::sleep_ms(10);
    }
  }
}

std::vector<VoiceToken> EspeakVoice::GetVoices() {
  std::vector<VoiceToken> tokens;
  if (!espeak_ready()) return tokens;
  const espeak_VOICE** list = espeak_ListVoices(nullptr);
  for (; list && *list; ++list) {
    const espeak_VOICE* v = *list;
    if (!v->identifier || !v->name) continue;
    tokens.push_back({v->identifier, v->name});
  }
  return tokens;
}

void EspeakVoice::Voice(const VoiceToken& token) {
  current_ = token;
  out_.settings.voice = token.id;
}

void EspeakVoice::Rate(int rate) {
  rate_ = std::clamp(rate, kMinRate, kMaxRate);
  out_.settings.rate = espeak_rate_for_step(rate_);
}

void EspeakVoice::Volume(int volume) {
  volume_ = std::clamp(volume, 0, 100);
  out_.settings.volume = volume_;
}

void EspeakVoice::AudioOutputStream(std::shared_ptr<SpFileStream> stream) {
  if (!stream) {
    file_.reset();
    return;
  }
  auto file = std::dynamic_pointer_cast<EspeakFileStream>(stream);
  if (!file) throw std::invalid_argument("not a file stream of this voice");
  file_ = std::move(file);
}

}  // namespace platform::speech::sapi
