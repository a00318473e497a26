// The audio layer's mixer on one core: 64 and 256 looping voices, each with
// its own rate (linear-interpolation resampling), balance pan and volume,
// rendered in device-sized buffers of 512 frames. "audio_s_per_cpu_s" is
// seconds of audio mixed per CPU second of work. Without decoding the voices
// are short sounds already decoded (as every short game sound is after its
// first pass); with decoding each voice streams a long Ogg Vorbis file
// through its bounded window, so its decoding is part of the mix.
//
// OpenAL Soft mixes the same decoded workload (the same sounds, voice count,
// rates, pans, volume, looping and buffer size) on its loopback device, in
// this thread, and the program ends with the ratio of the two CPU times.
//
// The output limiter's share of the mix: the limiter alone on the workload's
// own mix, as it is (mostly under the threshold) and 16 times louder (over
// it, so the limiter works on every frame), over the time of the whole mix.
//
// Then two latencies of a play: its cost with one render on the mixer, and
// the wall time until the sound is in the buffer of a real output device.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "dazuz/audio/openal/al.h"
#include "platform/bass/bass.h"
#include "platform/bass/mixer.h"
#include "platform/bass/sound_file.h"
#include "platform/bass/testing.h"
#include "ratios.h"

namespace pb = platform::bass;

namespace {

constexpr int kBufferFrames = 512;
constexpr int kRate = 44100;

// A test sound: interleaved float samples of a tone with a little buzz.
struct Tone {
  int channels;
  std::vector<float> samples;

  Tone(double seconds, int channels, double hz) : channels(channels) {
    const auto frames = static_cast<int>(seconds * kRate);
    samples.resize(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
      for (int c = 0; c < channels; ++c)
        samples[static_cast<std::size_t>(i * channels + c)] =
            static_cast<float>(0.4 * std::sin(2 * M_PI * hz * (c + 1) * i / kRate) + 0.1 * std::sin(0.37 * i * (c + 1)));
  }
  std::string file(pb::SoundFileFormat format) const { return pb::encode_sound_file(samples, channels, kRate, format); }
  std::vector<std::int16_t> pcm16() const {
    std::vector<std::int16_t> out(samples.size());
    std::transform(samples.begin(), samples.end(), out.begin(),
                   [](float s) { return static_cast<std::int16_t>(std::lround(s * 32767.0f)); });
    return out;
  }
};

// What each voice of the workload does: voice i plays sound i % sounds.
struct Voice {
  double rate_factor;  // 0.5x to 1.47x
  double pan;          // -1 (left) to 1 (right)
  float volume;
  std::uint64_t start_byte;
};
Voice voice(int i) {
  return {0.5 + (i % 32) / 32.0, -1.0 + 2.0 * (i % 9) / 8.0, 0.05f, static_cast<std::uint64_t>(i) * 1000};
}

// One second, mono and stereo: the decoded workload.
const std::vector<Tone>& short_tones() {
  static const std::vector<Tone> tones{Tone(1.0, 1, 440), Tone(1.0, 2, 330)};
  return tones;
}

std::vector<pb::HSTREAM> start_voices(int voices, const std::vector<std::string>& files, float loudness = 1.0f) {
  std::vector<pb::HSTREAM> out;
  for (int i = 0; i < voices; ++i) {
    const std::string& f = files[static_cast<std::size_t>(i) % files.size()];
    const Voice v = voice(i);
    pb::HSTREAM h = pb::BASS_StreamCreateFile(1, f.data(), 0, f.size(), pb::BASS_SAMPLE_LOOP);
    if (h == 0) std::abort();
    pb::BASS_ChannelSetAttribute(h, pb::BASS_ATTRIB_FREQ, static_cast<float>(kRate * v.rate_factor));
    pb::BASS_ChannelSetAttribute(h, pb::BASS_ATTRIB_PAN, static_cast<float>(v.pan));
    pb::BASS_ChannelSetAttribute(h, pb::BASS_ATTRIB_VOL, v.volume * loudness);
    pb::BASS_ChannelSetPosition(h, v.start_byte, pb::BASS_POS_BYTE);
    pb::BASS_ChannelPlay(h, 0);
    out.push_back(h);
  }
  return out;
}

void open_silent_device() {
  pb::testing::reset();
  pb::BASS_Init(0, kRate, 0, nullptr, nullptr);
  pb::BASS_Start();
}

void count_audio(benchmark::State& state) {
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBufferFrames / kRate, benchmark::Counter::kIsRate);
}

void mix(benchmark::State& state, const std::vector<std::string>& files, int warm_up_buffers) {
  open_silent_device();
  pb::HSTREAM first = start_voices(static_cast<int>(state.range(0)), files).front();
  std::vector<float> out(kBufferFrames * 2);
  for (int i = 0; i < warm_up_buffers; ++i) pb::mixer::render(out.data(), kBufferFrames);
  for (auto _ : state) {
    pb::mixer::render(out.data(), kBufferFrames);
    benchmark::DoNotOptimize(out.data());
  }
  count_audio(state);
  state.counters["decoded_KiB_per_voice"] = static_cast<double>(pb::mixer::decoded_bytes(first)) / 1024.0;
  pb::testing::reset();
}

void BM_MixDecoded(benchmark::State& state) {
  // Wholly decoded during the warm-up: three seconds of output covers every
  // voice's first pass.
  static const std::vector<std::string> files{short_tones()[0].file(pb::SoundFileFormat::Wav16),
                                              short_tones()[1].file(pb::SoundFileFormat::Wav16)};
  mix(state, files, 3 * kRate / kBufferFrames);
}
BENCHMARK(BM_MixDecoded)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_MixStreamingOgg(benchmark::State& state) {
  // Twelve-second Ogg Vorbis files: far beyond what a stream keeps decoded,
  // so every voice decodes as it plays.
  static const std::vector<std::string> files{Tone(12.0, 1, 440).file(pb::SoundFileFormat::OggVorbis),
                                              Tone(12.0, 2, 330).file(pb::SoundFileFormat::OggVorbis)};
  mix(state, files, 8);
}
BENCHMARK(BM_MixStreamingOgg)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

// The limiter alone on the decoded workload's mix (arguments: voices, then
// how many times louder). The mix is taken from the mixer at a sixteenth of
// the level, where the limiter passes it unchanged, and scaled back up.
void BM_Limiter(benchmark::State& state) {
  static const std::vector<std::string> files{short_tones()[0].file(pb::SoundFileFormat::Wav16),
                                              short_tones()[1].file(pb::SoundFileFormat::Wav16)};
  constexpr float kTaken = 1.0f / 16;
  constexpr int kBuffers = 256;
  open_silent_device();
  start_voices(static_cast<int>(state.range(0)), files, kTaken);
  std::vector<float> mix(static_cast<std::size_t>(kBuffers) * kBufferFrames * 2);
  for (int i = 0; i < 3 * kRate / kBufferFrames; ++i) pb::mixer::render(mix.data(), kBufferFrames);
  for (int b = 0; b < kBuffers; ++b) pb::mixer::render(mix.data() + b * kBufferFrames * 2, kBufferFrames);
  pb::testing::reset();
  const float scale = static_cast<float>(state.range(1)) / kTaken;
  float peak = 0.0f;
  for (float& x : mix) peak = std::max(peak, std::fabs(x *= scale));

  pb::mixer::Limiter limiter;
  std::vector<float> out(kBufferFrames * 2);
  int b = 0;
  float lowest = 1.0f;
  for (auto _ : state) {
    std::copy_n(mix.data() + b * kBufferFrames * 2, kBufferFrames * 2, out.data());
    limiter.process(out.data(), kBufferFrames);
    benchmark::DoNotOptimize(out.data());
    lowest = std::min(lowest, limiter.gain());
    b = (b + 1) % kBuffers;
  }
  count_audio(state);
  state.counters["lowest_gain"] = lowest;
  state.counters["mix_peak"] = peak;
}
BENCHMARK(BM_Limiter)->Args({64, 1})->Args({64, 16})->Args({256, 1})->Args({256, 16})->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// OpenAL Soft on its loopback device

// The loopback device renders float stereo at 44100 Hz when asked, in the
// calling thread. Sources play the workload's sounds relative to a listener
// at the origin, with no distance attenuation: a mono voice's pan becomes a
// direction (-1 hard left, 0 ahead, 1 hard right); stereo voices are
// spatialised the same way where OpenAL Soft offers it. Linear resampling,
// as the mixer's, when OpenAL Soft lets a source choose; no HRTF, which the
// mixer has not either, and its output limiter on, as the mixer's is.
class Loopback {
 public:
  Loopback(int voices, benchmark::State& state) {
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render_ || !(device_ = open(nullptr))) {
      state.SkipWithError("OpenAL Soft has no loopback device");
      return;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, kRate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE,
                                 ALC_MONO_SOURCES, voices, ALC_STEREO_SOURCES, voices, 0};
    context_ = alcCreateContext(device_, attributes);
    if (!context_ || !alcMakeContextCurrent(context_)) {
      state.SkipWithError("OpenAL Soft refused the loopback context");
      return;
    }
    alDistanceModel(AL_NONE);
    const bool spatialize = alIsExtensionPresent("AL_SOFT_source_spatialize");
    const ALint linear = linear_resampler();
    state.SetLabel(std::string(linear >= 0 ? "linear resampling" : "default resampler") +
                   (spatialize ? ", stereo spatialised" : ", stereo unpanned"));

    for (const Tone& t : short_tones()) {
      const std::vector<std::int16_t> pcm = t.pcm16();
      ALuint b = 0;
      alGenBuffers(1, &b);
      alBufferData(b, t.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                   static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), kRate);
      buffers_.push_back(b);
    }
    sources_.resize(static_cast<std::size_t>(voices));
    alGenSources(voices, sources_.data());
    for (int i = 0; i < voices; ++i) {
      const ALuint s = sources_[static_cast<std::size_t>(i)];
      const Tone& t = short_tones()[static_cast<std::size_t>(i) % short_tones().size()];
      const Voice v = voice(i);
      const double angle = v.pan * M_PI / 2;
      alSourcei(s, AL_BUFFER, static_cast<ALint>(buffers_[static_cast<std::size_t>(i) % buffers_.size()]));
      alSourcei(s, AL_LOOPING, AL_TRUE);
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(s, AL_POSITION, static_cast<float>(std::sin(angle)), 0.0f, static_cast<float>(-std::cos(angle)));
      alSourcef(s, AL_PITCH, static_cast<float>(v.rate_factor));
      alSourcef(s, AL_GAIN, v.volume);
      if (spatialize) alSourcei(s, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
      if (linear >= 0) alSourcei(s, AL_SOURCE_RESAMPLER_SOFT, linear);
      const auto frames = static_cast<std::uint64_t>(t.samples.size() / static_cast<std::size_t>(t.channels));
      alSourcei(s, AL_SAMPLE_OFFSET, static_cast<ALint>(v.start_byte / (2u * t.channels) % frames));
      alSourcePlay(s);
    }
    if (alGetError() != AL_NO_ERROR) state.SkipWithError("OpenAL Soft refused the workload");
  }
  ~Loopback() {
    if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(context_);
    if (device_) alcCloseDevice(device_);
  }
  Loopback(const Loopback&) = delete;
  Loopback& operator=(const Loopback&) = delete;

  void render(float* out, int frames) { render_(device_, out, frames); }

 private:
  static ALint linear_resampler() {
    if (!alIsExtensionPresent("AL_SOFT_source_resampler")) return -1;
    auto name_of = reinterpret_cast<LPALGETSTRINGISOFT>(alGetProcAddress("alGetStringiSOFT"));
    const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
    for (ALint i = 0; name_of && i < count; ++i) {
      const std::string name = name_of(AL_RESAMPLER_NAME_SOFT, i);
      if (name.rfind("Linear", 0) == 0) return i;
    }
    return -1;
  }

  LPALCRENDERSAMPLESSOFT render_ = nullptr;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  std::vector<ALuint> buffers_;
  std::vector<ALuint> sources_;
};

void BM_OpenALSoftMixDecoded(benchmark::State& state) {
  Loopback loopback(static_cast<int>(state.range(0)), state);
  if (state.error_occurred()) return;
  std::vector<float> out(kBufferFrames * 2);
  for (int i = 0; i < 3 * kRate / kBufferFrames; ++i) loopback.render(out.data(), kBufferFrames);
  for (auto _ : state) {
    loopback.render(out.data(), kBufferFrames);
    benchmark::DoNotOptimize(out.data());
  }
  count_audio(state);
}
BENCHMARK(BM_OpenALSoftMixDecoded)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// Latencies of a play

// The cost of a play and one render on the mixer, with other voices playing:
// a stream started between two buffers sounds from the first frame of the
// next one (it has played a whole buffer once that buffer is rendered).
void BM_CostOfPlayAndRender(benchmark::State& state) {
  open_silent_device();
  std::string file = Tone(0.5, 1, 1000).file(pb::SoundFileFormat::OggVorbis);
  start_voices(static_cast<int>(state.range(0)), {short_tones()[1].file(pb::SoundFileFormat::Wav16)});
  std::vector<float> out(kBufferFrames * 2);
  for (int i = 0; i < 100; ++i) pb::mixer::render(out.data(), kBufferFrames);
  double first_frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pb::HSTREAM h = pb::BASS_StreamCreateFile(1, file.data(), 0, file.size(), 0);
    state.ResumeTiming();
    pb::BASS_ChannelPlay(h, 0);
    pb::mixer::render(out.data(), kBufferFrames);
    state.PauseTiming();
    auto played = static_cast<double>(pb::BASS_ChannelGetPosition(h, pb::BASS_POS_BYTE) / 2);
    first_frame = std::max(first_frame, kBufferFrames - played);
    pb::BASS_StreamFree(h);
    state.ResumeTiming();
  }
  state.counters["first_sample_frame"] = first_frame;
  state.counters["buffer_frames"] = kBufferFrames;
  pb::testing::reset();
}
BENCHMARK(BM_CostOfPlayAndRender)->Arg(0)->Arg(256)->Unit(benchmark::kMicrosecond);

// The wall time from a play until the sound is in the buffer of a real output
// device paced at real time (SDL's disk driver writing to /dev/null): until
// the device's callback has mixed the stream's first frames into it.
void BM_PlayUntilInTheDeviceBuffer(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  unsetenv("SDL_DISKAUDIODELAY");
  pb::testing::reset();
  if (!pb::BASS_Init(1, kRate, 0, nullptr, nullptr) || !pb::BASS_Start()) {
    state.SkipWithError("no output device");
    return;
  }
  std::string file = Tone(0.5, 1, 1000).file(pb::SoundFileFormat::OggVorbis);
  double worst = 0;
  unsigned turn = 0;
  for (auto _ : state) {
    pb::HSTREAM h = pb::BASS_StreamCreateFile(1, file.data(), 0, file.size(), 0);
    // Play at a varying moment of the device's cycle (0 to 12 ms on), not
    // always just after the callback that ended the last turn.
    auto start = std::chrono::steady_clock::now() + std::chrono::microseconds((++turn * 7919u) % 12000u);
    while (std::chrono::steady_clock::now() < start) {
    }
    auto t0 = std::chrono::steady_clock::now();
    pb::BASS_ChannelPlay(h, 0);
    while (pb::BASS_ChannelGetPosition(h, pb::BASS_POS_BYTE) == 0) {
    }
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    worst = std::max(worst, s);
    pb::BASS_StreamFree(h);
  }
  state.counters["worst_ms"] = worst * 1000;
  state.counters["buffer_ms"] = 1000.0 * kBufferFrames / kRate;
  pb::testing::reset();
}
BENCHMARK(BM_PlayUntilInTheDeviceBuffer)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::run_and_print_ratios(
      argc, argv,
      {{"mixer / OpenAL Soft, 64 decoded voices", "BM_MixDecoded/64", "BM_OpenALSoftMixDecoded/64"},
       {"mixer / OpenAL Soft, 256 decoded voices", "BM_MixDecoded/256", "BM_OpenALSoftMixDecoded/256"},
       {"limiter / mixer, 64 decoded voices", "BM_Limiter/64/1", "BM_MixDecoded/64"},
       {"limiter / mixer, 64 decoded voices 16x louder (limiting)", "BM_Limiter/64/16", "BM_MixDecoded/64"},
       {"limiter / mixer, 256 decoded voices", "BM_Limiter/256/1", "BM_MixDecoded/256"},
       {"limiter / mixer, 256 decoded voices 16x louder (limiting)", "BM_Limiter/256/16", "BM_MixDecoded/256"}});
}
