// The layer's mixer, rendered directly on device 0: gains from volume and
// balance pan, linear-interpolation resampling, looping and ends, streams
// longer than the decoded window, mixing, the output limiter, and the real
// output thread driving streams. The mix is heard kLate frames after it is
// made (the limiter's look-ahead).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/bass/bass.h"
#include "platform/bass/mixer.h"
#include "platform/bass/sound_file.h"
#include "platform/bass/testing.h"
#include "platform/clock.h"
#include "platform/bass/layer_fixture.h"
#include "support/manual_clock.h"

using namespace platform::bass;
namespace bt = platform::bass::testing;

namespace {

constexpr int kLate = mixer::Limiter::kLookAheadFrames;

// Interleaved samples whose value is a function of the frame and channel.
std::vector<float> samples(int frames, int channels, const std::function<float(int, int)>& value) {
  std::vector<float> s(static_cast<std::size_t>(frames * channels));
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) s[static_cast<std::size_t>(i * channels + c)] = value(i, c);
  return s;
}

std::vector<float> render(int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2, 99.0f);
  mixer::render(out.data(), frames);
  return out;
}

// The same as a device asking for buffers of uneven sizes hears it: most
// start and end within the limiter's blocks.
std::vector<float> render_unevenly(int frames) {
  constexpr int kSizes[] = {512, 37, 100, 1, 64, 441};
  std::vector<float> out;
  for (int k = 0; frames > 0; ++k) {
    const int n = std::min(frames, kSizes[k % 6]);
    auto part = render(n);
    out.insert(out.end(), part.begin(), part.end());
    frames -= n;
  }
  return out;
}

class Mixer : public bass_layer_test::LayerTest {
 protected:
  HSTREAM stream(const std::vector<float>& s, int channels, int rate = 44100, DWORD flags = 0,
                 SoundFileFormat format = SoundFileFormat::WavFloat) {
    HSTREAM h = from_memory(encode_sound_file(s, channels, rate, format), flags);
    EXPECT_NE(h, 0u) << BASS_ErrorGetCode();
    return h;
  }
  HSTREAM playing(const std::vector<float>& s, int channels, int rate = 44100, DWORD flags = 0) {
    HSTREAM h = stream(s, channels, rate, flags);
    EXPECT_TRUE(BASS_ChannelPlay(h, 0));
    return h;
  }
};

}  // namespace

TEST_F(Mixer, VolumeAndBalancePanSetTheChannelGains) {
  struct Case {
    int channels;
    float volume, pan;
    float left, right;
  };
  // Mono 0.5 goes to both sides; stereo carries 0.5 left and -0.25 right.
  const Case cases[] = {
      {1, 1.0f, 0.0f, 0.5f, 0.5f},      {1, 0.5f, 0.0f, 0.25f, 0.25f}, {1, 0.5f, -1.0f, 0.25f, 0.0f},
      {1, 0.5f, 1.0f, 0.0f, 0.25f},     {1, 1.0f, -0.5f, 0.5f, 0.25f}, {1, 1.0f, 0.25f, 0.375f, 0.5f},
      {2, 1.0f, 0.0f, 0.5f, -0.25f},    {2, 1.0f, -1.0f, 0.5f, 0.0f},  {2, 0.5f, 0.5f, 0.125f, -0.125f},
      {1, 0.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + " vol " + std::to_string(c.volume) + " pan " +
                 std::to_string(c.pan));
    HSTREAM h = stream(samples(64, c.channels, [](int, int ch) { return ch == 0 ? 0.5f : -0.25f; }),
                       c.channels);
    BASS_ChannelSetAttribute(h, BASS_ATTRIB_VOL, c.volume);
    BASS_ChannelSetAttribute(h, BASS_ATTRIB_PAN, c.pan);
    BASS_ChannelPlay(h, 0);
    auto out = render(kLate + 32);
    for (int k = 0; k < 32; ++k) {
      ASSERT_FLOAT_EQ(out[2 * (kLate + k)], c.left) << k;
      ASSERT_FLOAT_EQ(out[2 * (kLate + k) + 1], c.right) << k;
    }
    BASS_StreamFree(h);
  }
}

TEST_F(Mixer, FrequencyResamplesByLinearInterpolation) {
  // A ramp: frame i holds i / 1000.
  auto ramp = samples(400, 1, [](int i, int) { return static_cast<float>(i) / 1000.0f; });
  struct Case {
    float freq;
    double step;  // source frames per output frame
  };
  for (const Case& c : {Case{44100, 1.0}, Case{22050, 0.5}, Case{88200, 2.0}, Case{33075, 0.75}}) {
    SCOPED_TRACE(c.freq);
    HSTREAM h = stream(ramp, 1);
    BASS_ChannelSetAttribute(h, BASS_ATTRIB_FREQ, c.freq);
    BASS_ChannelPlay(h, 0);
    auto out = render(150);
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), QWORD(150 * c.step) * 2);
    auto later = render(kLate);
    out.insert(out.end(), later.begin(), later.end());
    for (int k = 0; k < 150; ++k) ASSERT_NEAR(out[2 * (kLate + k)], k * c.step / 1000.0, 1e-6) << k;
    BASS_StreamFree(h);
  }
}

TEST_F(Mixer, OneShotsEndAndLoopsWrap) {
  auto ramp = samples(100, 1, [](int i, int) { return (i + 1) / 1000.0f; });
  HSTREAM once = playing(ramp, 1);
  auto out = render(256);
  for (int k = 0; k + kLate < 256; ++k) ASSERT_FLOAT_EQ(out[2 * (kLate + k)], k < 100 ? (k + 1) / 1000.0f : 0.0f) << k;
  EXPECT_EQ(BASS_ChannelIsActive(once), BASS_ACTIVE_STOPPED);
  EXPECT_EQ(BASS_ChannelGetPosition(once, BASS_POS_BYTE), 200u);
  BASS_StreamFree(once);

  HSTREAM loop = playing(ramp, 1, 44100, BASS_SAMPLE_LOOP);
  out = render(256);
  for (int k = 0; k + kLate < 256; ++k) ASSERT_FLOAT_EQ(out[2 * (kLate + k)], (k % 100 + 1) / 1000.0f) << k;
  EXPECT_EQ(BASS_ChannelIsActive(loop), BASS_ACTIVE_PLAYING);
  EXPECT_EQ(BASS_ChannelGetPosition(loop, BASS_POS_BYTE), 112u);

  // Between the last frame and the first, a loop interpolates across the seam.
  BASS_ChannelSetAttribute(loop, BASS_ATTRIB_FREQ, 22050);
  BASS_ChannelSetPosition(loop, 198, BASS_POS_BYTE);  // frame 99
  out = render(kLate + 3);
  EXPECT_FLOAT_EQ(out[2 * kLate], 0.100f);
  EXPECT_FLOAT_EQ(out[2 * kLate + 2], (0.100f + 0.001f) / 2);
  EXPECT_FLOAT_EQ(out[2 * kLate + 4], 0.001f);
}

TEST_F(Mixer, PausedAndStoppedStreamsAreSilentAndStreamsAddUp) {
  HSTREAM a = playing(samples(1000, 1, [](int, int) { return 0.5f; }), 1);
  HSTREAM b = playing(samples(1000, 1, [](int, int) { return 0.375f; }), 1);
  auto out = render(kLate + 16);
  EXPECT_FLOAT_EQ(out[0], 0.0f);  // before the mix is heard
  EXPECT_FLOAT_EQ(out[2 * kLate], 0.875f);
  BASS_ChannelSetAttribute(b, BASS_ATTRIB_VOL, -1.0f);
  BASS_ChannelSetAttribute(b, BASS_ATTRIB_VOL, 0.25f);
  out = render(kLate + 16);
  EXPECT_FLOAT_EQ(out[2 * kLate], 0.59375f);
  BASS_ChannelPause(a);
  BASS_ChannelStop(b);
  out = render(kLate + 16);
  EXPECT_FLOAT_EQ(out[2 * kLate], 0.0f);
  EXPECT_EQ(BASS_ChannelGetPosition(a, BASS_POS_BYTE), QWORD(2 * (kLate + 16)) * 2);
}

// The limiter on mixes of mono streams (float WAV files) started together.
// The gain on each frame is read back as what was heard over what was mixed.
// Damaged files hold samples that are not numbers, or far beyond full scale.
TEST_F(Mixer, TheLimiterPassesQuietMixesAndBringsLoudOnesUnderFullScaleSmoothly) {
  const float T = mixer::Limiter::kThreshold;
  const int hold = mixer::Limiter::kHoldFrames + mixer::Limiter::kBlockFrames;
  const int release = static_cast<int>(mixer::Limiter::kReleaseSeconds * 44100);
  auto sine = [](double amp, double hz, double from_s, double to_s) {
    return std::function<float(int)>([=](int i) {
      const double t = i / 44100.0;
      return t >= from_s && t < to_s ? static_cast<float>(amp * std::sin(2 * M_PI * hz * (t - from_s))) : 0.0f;
    });
  };
  auto click = [](double amp, int at) { return std::function<float(int)>([=](int i) { return i == at ? float(amp) : 0.0f; }); };
  auto stretch = [](float value, double from_s, double to_s) {
    return std::function<float(int)>([=](int i) {
      const double t = i / 44100.0;
      return t >= from_s && t < to_s ? value : 0.0f;
    });
  };
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<std::function<float(int)>> streams;
    // Seconds over which the gain holds still once down (a sustained loud
    // sound), if any.
    double steady_from = 0, steady_to = 0;
  };
  const Case cases[] = {
      {"under the threshold", {sine(0.5, 440, 0, 1), sine(0.39, 97, 0, 1)}},
      {"a burst on a quiet bed", {sine(0.3, 300, 0, 1), sine(0.9, 1000, 0.3, 0.4), sine(0.9, 1000, 0.3, 0.4)}},
      {"three cues meeting in one frame", {sine(0.2, 300, 0, 1), click(0.9, 20000), click(0.9, 20000), click(0.9, 20000)}},
      {"a sustained loud low tone", {sine(0.8, 60, 0.2, 0.7), sine(0.8, 60, 0.2, 0.7)}, 0.21, 0.69},
      {"many full-scale sounds", {sine(0.2, 300, 0, 1), sine(1, 200, 0.1, 0.2), sine(1, 200, 0.1, 0.2),
                                  sine(1, 200, 0.1, 0.2), sine(1, 200, 0.1, 0.2), sine(1, 200, 0.1, 0.2),
                                  sine(1, 200, 0.1, 0.2)}},
      {"inf on a quiet bed", {sine(0.3, 300, 0, 1), stretch(inf, 0.3, 0.31)}},
      {"-inf amid a loud burst", {sine(0.3, 300, 0, 1), sine(0.9, 1000, 0.3, 0.4), sine(0.9, 1000, 0.3, 0.4),
                                  stretch(-inf, 0.34, 0.35)}},
      {"NaN on a quiet bed", {sine(0.3, 300, 0, 1), stretch(nan, 0.3, 0.31)}},
      // Steps far beyond full scale leave at the threshold from their first frame.
      {"1e6 on a quiet bed", {sine(0.3, 300, 0, 1), stretch(1e6f, 0.3, 0.31)}, 0.3, 0.31},
      {"near the largest float on a quiet bed", {sine(0.3, 300, 0, 1), stretch(3e38f, 0.3, 0.31)}, 0.3, 0.31},
  };
  const int frames = 44100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bt::reset();
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    ASSERT_TRUE(BASS_Start());
    std::vector<float> mix(frames, 0.0f);
    for (const auto& f : c.streams) {
      auto s = samples(frames, 1, [&](int i, int) { return f(i); });
      for (int i = 0; i < frames; ++i) mix[i] += s[i];
      playing(s, 1);
    }
    // A frame whose mix reaches a sample that is not a number (the
    // resampler reads each frame's next one too) carries no sound.
    std::vector<bool> damaged(frames);
    for (int i = 0; i < frames; ++i)
      damaged[i] = !std::isfinite(mix[i]) || (i + 1 < frames && !std::isfinite(mix[i + 1]));
    auto out = render_unevenly(frames + kLate);
    for (std::size_t i = 0; i < out.size(); ++i)
      ASSERT_TRUE(std::isfinite(out[i]) && std::fabs(out[i]) <= 1.0f) << out[i] << " at frame " << i / 2;
    int last_loud = -1;
    for (int i = 0; i < frames; ++i)
      if (!damaged[i] && std::fabs(mix[i]) > T) last_loud = i;
    double top = 0, lowest_gain = 1, steepest_fall = 0, previous_gain = 1;
    int previous = -2;
    double held_low = 1, held_high = 0;
    for (int i = 0; i < frames; ++i) {
      const float heard = out[2 * (kLate + i)];
      ASSERT_EQ(heard, out[2 * (kLate + i) + 1]) << i;
      if (damaged[i]) {
        ASSERT_EQ(heard, 0.0f) << "damaged frame " << i;
        continue;
      }
      top = std::max(top, std::fabs(double(heard)));
      if (last_loud < 0) {
        ASSERT_EQ(heard, mix[i]) << "changed at frame " << i;
      }
      if (std::fabs(mix[i]) < 0.05) continue;
      const double gain = heard / mix[i];
      lowest_gain = std::min(lowest_gain, gain);
      if (previous == i - 1) steepest_fall = std::max(steepest_fall, previous_gain - gain);
      previous_gain = gain;
      previous = i;
      if (last_loud >= 0 && i > last_loud + 2 * kLate + hold + release) {
        ASSERT_GE(gain, 0.99) << "not back at frame " << i << ", " << i - last_loud << " frames after the peak";
      }
      if (i >= c.steady_from * 44100 && i < c.steady_to * 44100) {
        held_low = std::min(held_low, gain);
        held_high = std::max(held_high, gain);
      }
    }
    EXPECT_LE(top, T * 1.00001) << "over the threshold";
    if (last_loud >= 0) {
      EXPECT_GT(top, 0.95 * T) << "turned down further than needed";
      // Down over the look-ahead, not at once: the gain falls by at most
      // its whole fall over kLate frames per frame.
      EXPECT_LE(steepest_fall, (1 - lowest_gain) / kLate * 1.01);
    }
    if (c.steady_to > 0) {
      EXPECT_LT(held_high - held_low, 0.01 * held_high) << "the gain moves while the loud sound lasts";
    }
  }
}

TEST_F(Mixer, LongStreamsPlayThroughABoundedWindow) {
  // 20 s of stereo, far more than a stream keeps decoded: every frame is
  // still played in order, across window refills, seeks and the loop.
  const int frames = 20 * 44100;
  auto value = [](int i, int c) { return static_cast<float>((i * 7 + c * 3) % 1000) / 2000.0f; };
  HSTREAM h = stream(samples(frames, 2, value), 2, 44100, BASS_SAMPLE_LOOP);
  ASSERT_LE(mixer::decoded_bytes(h), 65536u);
  BASS_ChannelSetAttribute(h, BASS_ATTRIB_FREQ, 66150);  // 1.5 source frames per output frame
  BASS_ChannelPlay(h, 0);
  auto expect = [&](double pos, int c) {
    int i = static_cast<int>(pos);
    double f = pos - i;
    double a = value(i % frames, c), b = value((i + 1) % frames, c);
    return a + (b - a) * f;
  };
  // What each mixed frame should be, and what was heard, kLate frames later.
  std::vector<float> expected, heard;
  auto play_blocks = [&](double pos, int blocks) {
    for (int block = 0; block < blocks; ++block) {
      auto out = render(512);
      heard.insert(heard.end(), out.begin(), out.end());
      for (int k = 0; k < 512; ++k, pos += 1.5) {
        if (pos >= frames) pos -= frames;
        expected.push_back(static_cast<float>(expect(pos, 0)));
        expected.push_back(static_cast<float>(expect(pos, 1)));
      }
    }
  };
  play_blocks(0, 40);
  // Jump to just before the end and play across the loop.
  ASSERT_TRUE(BASS_ChannelSetPosition(h, QWORD(frames - 300) * 4, BASS_POS_BYTE));
  play_blocks(frames - 300, 3);
  for (std::size_t i = 0; i + 2 * kLate < heard.size(); ++i)
    ASSERT_NEAR(heard[i + 2 * kLate], expected[i], 1e-6) << "frame " << i / 2 << " channel " << i % 2;
  EXPECT_LE(mixer::decoded_bytes(h), 65536u);
}

TEST_F(Mixer, LongOggStreamsDecodeAsTheyPlay) {
  const int frames = 12 * 44100;
  auto noise = samples(frames, 2, [](int i, int c) { return 0.3f * std::sin(i * 0.05f + c); });
  HSTREAM h = stream(noise, 2, 44100, 0, SoundFileFormat::OggVorbis);
  ASSERT_EQ(BASS_ChannelGetLength(h, BASS_POS_BYTE), QWORD(frames) * 4);
  EXPECT_LE(mixer::decoded_bytes(h), 65536u);
  BASS_ChannelPlay(h, 0);
  double energy = 0;
  for (int block = 0; block < frames / 4096 + 1; ++block) {
    auto out = render(4096);
    for (float s : out) energy += s * s;
  }
  EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
  EXPECT_NEAR(energy / (frames * 2), 0.045, 0.01);  // a 0.3 sine's mean square
  EXPECT_LE(mixer::decoded_bytes(h), 65536u);
}

TEST(MixerOutput, TheOutputThreadPlaysStreamsOnTheSystemDevice) {
  // SDL's dummy driver (the tests' environment) consumes output in real time.
  bt::reset();
  ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
  ASSERT_TRUE(BASS_Start());
  std::string wav = encode_sound_file(samples(2205, 1, [](int, int) { return 0.1f; }), 1, 44100,
                                      SoundFileFormat::Wav16);
  HSTREAM h = BASS_StreamCreateFile(1, wav.data(), 0, wav.size(), 0);
  ASSERT_TRUE(BASS_ChannelPlay(h, 0));
  for (int i = 0; i < 1000 && BASS_ChannelIsActive(h) == BASS_ACTIVE_PLAYING; ++i) platform::sleep(0.01);
  EXPECT_EQ(BASS_ChannelIsActive(h), BASS_ACTIVE_STOPPED);
  EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), 4410u);
  bt::reset();
}
