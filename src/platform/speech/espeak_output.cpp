#include "platform/speech/espeak_output.h"

#include <espeak-ng/speak_lib.h>
#include <soxr.h>

#include <mutex>

#include "platform/bass/bass.h"
#include "platform/bass/sound_file.h"

namespace platform::speech {
namespace {

namespace pb = platform::bass;

int espeak_sample_rate = 0;  // 0: not started, -1: failed

int collect(short* wav, int count, espeak_EVENT* events) {
  auto* out = static_cast<std::vector<std::int16_t>*>(events ? events->user_data : nullptr);
  if (out && wav && count > 0) out->insert(out->end(), wav, wav + count);
  return 0;
}

}  // namespace

bool espeak_ready() {
  static std::once_flag once;
  std::call_once(once, [] {
    int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    espeak_sample_rate = rate > 0 ? rate : -1;
    if (rate > 0) espeak_SetVoiceByName("en");
  });
  return espeak_sample_rate > 0;
}

int espeak_rate() { return espeak_ready() ? espeak_sample_rate : 0; }

std::vector<std::int16_t> espeak_synthesise(const std::string& text, const EspeakSettings& settings) {
  std::vector<std::int16_t> samples;
  if (text.empty() || !espeak_ready()) return samples;
  // espeak-ng keeps one voice and one set of parameters for the process:
  // apply ours when they differ from what the last synthesis used.
  static EspeakSettings applied;
  // A change of voice may reset the parameters: set them all again then.
  const bool new_voice = settings.voice != applied.voice;
  if (new_voice) espeak_SetVoiceByName(settings.voice.c_str());
  if (new_voice || settings.rate != applied.rate) espeak_SetParameter(espeakRATE, settings.rate, 0);
  if (new_voice || settings.pitch != applied.pitch) espeak_SetParameter(espeakPITCH, settings.pitch, 0);
  if (new_voice || settings.volume != applied.volume) espeak_SetParameter(espeakVOLUME, settings.volume, 0);
  applied = settings;
  // The callback is process-wide: set it for every synthesis, in case another
  // user of espeak-ng set its own.
  espeak_SetSynthCallback(collect);
  espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &samples);
  return samples;
}

std::vector<std::int16_t> resample_to_play_rate(const std::vector<std::int16_t>& samples, int rate) {
  if (rate == kPlayRate || samples.empty() || rate <= 0) return samples;
  const double ratio = static_cast<double>(kPlayRate) / rate;
  std::vector<std::int16_t> out(static_cast<std::size_t>(static_cast<double>(samples.size()) * ratio + 1.0));
  soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
  // The dither soxr adds by default on 16-bit output is random at every
  // call: the same text would give other samples each time, and the sound
  // pack's spoken clips could never be rendered again the same.
  io.flags |= SOXR_NO_DITHER;
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  std::size_t made = 0;
  const soxr_error_t error = soxr_oneshot(rate, kPlayRate, 1, samples.data(), samples.size(), nullptr, out.data(),
                                          out.size(), &made, &io, &quality, nullptr);
  if (error) return {};
  out.resize(made);
  return out;
}

EspeakOutput::~EspeakOutput() { release(); }

bool EspeakOutput::is_active() { return pb::BASS_GetDevice() != -1 && espeak_ready(); }

void EspeakOutput::release() {
  if (stream_ != 0) pb::BASS_StreamFree(stream_);  // fails harmlessly when the device went first
  stream_ = 0;
}

bool EspeakOutput::speak(const std::string& text, bool interrupt) {
  if (!espeak_ready()) return false;
  std::vector<std::int16_t> added = resample_to_play_rate(espeak_synthesise(text, settings), espeak_rate());
  if (!interrupt && added.empty()) return true;  // nothing to add: let the speech go on
  // A long text (the main menu's introduction) is megabytes of samples: the
  // new clip takes the place of the old one without more copies than needed.
  std::vector<std::int16_t> pcm;
  if (!interrupt && stream_ != 0 && pb::BASS_ChannelIsActive(stream_) == pb::BASS_ACTIVE_PLAYING) {
    // Queue after what is still to be said: the rest of it, then the new text.
    pb::QWORD said = pb::BASS_ChannelGetPosition(stream_, pb::BASS_POS_BYTE) / 2;
    if (said < pcm_.size()) {
      pcm.reserve(pcm_.size() - said + added.size());
      pcm.assign(pcm_.begin() + static_cast<std::ptrdiff_t>(said), pcm_.end());
    }
  }
  if (pcm.empty()) {
    pcm = std::move(added);
  } else {
    pcm.insert(pcm.end(), added.begin(), added.end());
  }
  std::vector<std::int16_t>().swap(added);
  release();
  std::string().swap(file_);
  pcm_ = std::move(pcm);
  if (pcm_.empty()) return true;
  file_ = pb::encode_sound_file(pcm_, 1, kPlayRate, pb::SoundFileFormat::Wav16);
  if (!file_.empty()) stream_ = pb::BASS_StreamCreateFile(1, file_.data(), 0, file_.size(), 0);
  return stream_ != 0 && pb::BASS_ChannelPlay(stream_, 0) != 0;
}

void EspeakOutput::silence() {
  release();
  pcm_.clear();
}

}  // namespace platform::speech
