// The layer's mixer, rendered directly on device 0: gains from volume and
// balance pan, linear-interpolation resampling, looping and ends, streams
// longer than the decoded window, mixing and clipping, and the real output
// thread driving streams.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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
    auto out = render(32);
    for (int k = 0; k < 32; ++k) {
      ASSERT_FLOAT_EQ(out[2 * k], c.left) << k;
      ASSERT_FLOAT_EQ(out[2 * k + 1], c.right) << k;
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
    for (int k = 0; k < 150; ++k) ASSERT_NEAR(out[2 * k], k * c.step / 1000.0, 1e-6) << k;
    EXPECT_EQ(BASS_ChannelGetPosition(h, BASS_POS_BYTE), QWORD(150 * c.step) * 2);
    BASS_StreamFree(h);
  }
}

TEST_F(Mixer, OneShotsEndAndLoopsWrap) {
  auto ramp = samples(100, 1, [](int i, int) { return (i + 1) / 1000.0f; });
  HSTREAM once = playing(ramp, 1);
  auto out = render(256);
  for (int k = 0; k < 256; ++k) ASSERT_FLOAT_EQ(out[2 * k], k < 100 ? (k + 1) / 1000.0f : 0.0f) << k;
  EXPECT_EQ(BASS_ChannelIsActive(once), BASS_ACTIVE_STOPPED);
  EXPECT_EQ(BASS_ChannelGetPosition(once, BASS_POS_BYTE), 200u);
  BASS_StreamFree(once);

  HSTREAM loop = playing(ramp, 1, 44100, BASS_SAMPLE_LOOP);
  out = render(256);
  for (int k = 0; k < 256; ++k) ASSERT_FLOAT_EQ(out[2 * k], (k % 100 + 1) / 1000.0f) << k;
  EXPECT_EQ(BASS_ChannelIsActive(loop), BASS_ACTIVE_PLAYING);
  EXPECT_EQ(BASS_ChannelGetPosition(loop, BASS_POS_BYTE), 112u);

  // Between the last frame and the first, a loop interpolates across the seam.
  BASS_ChannelSetAttribute(loop, BASS_ATTRIB_FREQ, 22050);
  BASS_ChannelSetPosition(loop, 198, BASS_POS_BYTE);  // frame 99
  out = render(3);
  EXPECT_FLOAT_EQ(out[0], 0.100f);
  EXPECT_FLOAT_EQ(out[2], (0.100f + 0.001f) / 2);
  EXPECT_FLOAT_EQ(out[4], 0.001f);
}

TEST_F(Mixer, PausedAndStoppedStreamsAreSilentAndStreamsAddUpWithinFullScale) {
  auto dc = samples(1000, 1, [](int, int) { return 0.75f; });
  HSTREAM a = playing(dc, 1);
  HSTREAM b = playing(dc, 1);
  auto out = render(16);
  EXPECT_FLOAT_EQ(out[0], 1.0f);  // 1.5 clipped
  BASS_ChannelSetAttribute(b, BASS_ATTRIB_VOL, -1.0f);
  BASS_ChannelSetAttribute(b, BASS_ATTRIB_VOL, 0.25f);
  out = render(16);
  EXPECT_FLOAT_EQ(out[0], 0.9375f);
  BASS_ChannelPause(a);
  BASS_ChannelStop(b);
  out = render(16);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_EQ(BASS_ChannelGetPosition(a, BASS_POS_BYTE), 64u);
}

TEST_F(Mixer, LongStreamsPlayThroughABoundedWindow) {
  // 20 s of stereo, far more than a stream keeps decoded: every frame is
  // still played in order, across window refills, seeks and the loop.
  const int frames = 20 * 44100;
  auto value = [](int i, int c) { return static_cast<float>((i * 7 + c * 3) % 1000) / 1000.0f; };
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
  double pos = 0;
  for (int block = 0; block < 40; ++block) {
    auto out = render(512);
    for (int k = 0; k < 512; ++k, pos += 1.5) {
      ASSERT_NEAR(out[2 * k], expect(pos, 0), 1e-6) << block << " " << k;
      ASSERT_NEAR(out[2 * k + 1], expect(pos, 1), 1e-6) << block << " " << k;
    }
  }
  // Jump to just before the end and play across the loop.
  ASSERT_TRUE(BASS_ChannelSetPosition(h, QWORD(frames - 300) * 4, BASS_POS_BYTE));
  pos = frames - 300;
  for (int block = 0; block < 3; ++block) {
    auto out = render(512);
    for (int k = 0; k < 512; ++k, pos += 1.5) {
      if (pos >= frames) pos -= frames;
      ASSERT_NEAR(out[2 * k], expect(pos, 0), 1e-6) << block << " " << k;
    }
  }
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
