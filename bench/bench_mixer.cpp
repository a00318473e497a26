// The audio layer's mixer on one core: 64 and 256 looping voices, each with
// its own rate (linear-interpolation resampling), balance pan and volume,
// rendered in device-sized buffers of 512 frames. "x_realtime" is seconds of
// audio mixed per second of work. Without decoding the voices are short
// sounds already decoded (as every short game sound is after its first pass);
// with decoding each voice streams a long Ogg Vorbis file through its
// bounded window, so its decoding is part of the mix. Then the time from a
// play call to the stream's first sample in the output.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/bass/bass.h"
#include "platform/bass/mixer.h"
#include "platform/bass/sound_file.h"
#include "platform/bass/testing.h"

namespace pb = platform::bass;

namespace {

constexpr int kBufferFrames = 512;

std::string tone_file(double seconds, int channels, double hz, pb::SoundFileFormat format) {
  auto frames = static_cast<int>(seconds * 44100);
  std::vector<float> s(static_cast<std::size_t>(frames * channels));
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s[static_cast<std::size_t>(i * channels + c)] =
          static_cast<float>(0.4 * std::sin(2 * M_PI * hz * (c + 1) * i / 44100.0) +
                             0.1 * std::sin(0.37 * i * (c + 1)));
  return pb::encode_sound_file(s, channels, 44100, format);
}

// Every voice loops with its own rate (0.5x to 1.47x), pan and volume.
std::vector<pb::HSTREAM> start_voices(int voices, const std::vector<std::string>& files) {
  std::vector<pb::HSTREAM> out;
  for (int i = 0; i < voices; ++i) {
    const std::string& f = files[static_cast<std::size_t>(i) % files.size()];
    pb::HSTREAM h = pb::BASS_StreamCreateFile(1, f.data(), 0, f.size(), pb::BASS_SAMPLE_LOOP);
    if (h == 0) std::abort();
    pb::BASS_ChannelSetAttribute(h, pb::BASS_ATTRIB_FREQ, static_cast<float>(44100 * (0.5 + (i % 32) / 32.0)));
    pb::BASS_ChannelSetAttribute(h, pb::BASS_ATTRIB_PAN, static_cast<float>(-1.0 + 2.0 * (i % 9) / 8.0));
    pb::BASS_ChannelSetAttribute(h, pb::BASS_ATTRIB_VOL, 0.05f);
    pb::BASS_ChannelSetPosition(h, static_cast<pb::QWORD>(i) * 1000, pb::BASS_POS_BYTE);
    pb::BASS_ChannelPlay(h, 0);
    out.push_back(h);
  }
  return out;
}

void open_silent_device() {
  pb::testing::reset();
  pb::BASS_Init(0, 44100, 0, nullptr, nullptr);
  pb::BASS_Start();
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
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBufferFrames / 44100.0,
                         benchmark::Counter::kIsRate);
  state.counters["decoded_KiB_per_voice"] =
      static_cast<double>(pb::mixer::decoded_bytes(first)) / 1024.0;
  pb::testing::reset();
}

void BM_MixDecoded(benchmark::State& state) {
  // One-second sounds, mono and stereo: wholly decoded during the warm-up
  // (three seconds of output covers every voice's first pass).
  static const std::vector<std::string> files{
      tone_file(1.0, 1, 440, pb::SoundFileFormat::Wav16), tone_file(1.0, 2, 330, pb::SoundFileFormat::Wav16)};
  mix(state, files, 3 * 44100 / kBufferFrames);
}
BENCHMARK(BM_MixDecoded)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

void BM_MixStreamingOgg(benchmark::State& state) {
  // Twelve-second Ogg Vorbis files: far beyond what a stream keeps decoded,
  // so every voice decodes as it plays.
  static const std::vector<std::string> files{
      tone_file(12.0, 1, 440, pb::SoundFileFormat::OggVorbis),
      tone_file(12.0, 2, 330, pb::SoundFileFormat::OggVorbis)};
  mix(state, files, 8);
}
BENCHMARK(BM_MixStreamingOgg)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

// From play to the first sample, on the mixer: with other voices playing, a
// stream started between two buffers sounds from the first frame of the next
// one (it has played a whole buffer once that buffer is rendered).
void BM_PlayToFirstSampleInTheMix(benchmark::State& state) {
  open_silent_device();
  std::string file = tone_file(0.5, 1, 1000, pb::SoundFileFormat::OggVorbis);
  start_voices(static_cast<int>(state.range(0)), {tone_file(1.0, 2, 330, pb::SoundFileFormat::Wav16)});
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
BENCHMARK(BM_PlayToFirstSampleInTheMix)->Arg(0)->Arg(256)->Unit(benchmark::kMicrosecond);

// From play to the first sample on a real output device paced at real time
// (SDL's disk driver writing to /dev/null), measured on the wall clock until
// the mixer has rendered the stream's first frames.
void BM_PlayToFirstSampleOnTheDevice(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  unsetenv("SDL_DISKAUDIODELAY");
  pb::testing::reset();
  if (!pb::BASS_Init(1, 44100, 0, nullptr, nullptr) || !pb::BASS_Start()) {
    state.SkipWithError("no output device");
    return;
  }
  std::string file = tone_file(0.5, 1, 1000, pb::SoundFileFormat::OggVorbis);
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
  state.counters["buffer_ms"] = 1000.0 * kBufferFrames / 44100;
  pb::testing::reset();
}
BENCHMARK(BM_PlayToFirstSampleOnTheDevice)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
