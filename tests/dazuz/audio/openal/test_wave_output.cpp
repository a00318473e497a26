// The real output path: OpenAL Soft's wave writer (chosen by a config file
// named in ALSOFT_CONF) records what the default device renders, and the
// recording shows where a pool placed its sound. Without an HRTF a sound on
// the listener's right differs between the ears in level only; with one it
// reaches the far ear later as well.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <fstream>

#include "openal_fixture.h"
#include "support/temp_folder.h"

using namespace openal_test;

namespace {

struct Recording {
  std::vector<float> left, right;
};

double rms(const std::vector<float>& v) {
  double sum = 0;
  for (float x : v) sum += double(x) * x;
  return std::sqrt(sum / double(v.size()));
}

// The lag (in frames, within ±max_lag) at which the left channel best matches
// the right one: positive when the left ear hears it later.
int best_lag(const Recording& r, int max_lag) {
  int best = 0;
  double best_score = -1;
  const int n = static_cast<int>(r.left.size());
  for (int lag = -max_lag; lag <= max_lag; ++lag) {
    double score = 0;
    for (int t = std::max(0, lag); t < std::min(n, n + lag); ++t) score += double(r.left[t]) * r.right[t - lag];
    if (std::fabs(score) > best_score) {
      best_score = std::fabs(score);
      best = lag;
    }
  }
  return best;
}

// Half a second of reproducible white noise: broadband, so the ears' delay
// shows in the cross-correlation without the ambiguity of a pure tone.
std::string noise_wav() {
  std::string samples;
  std::uint32_t state = 12345;
  for (int i = 0; i < 22050; ++i) {
    state = state * 1664525u + 1013904223u;
    auto v = static_cast<std::int16_t>(static_cast<std::int32_t>(state >> 16) - 32768) / 2;
    put_le(samples, static_cast<std::uint16_t>(v), 2);
  }
  return wav(1, 44100, 16, samples);
}

class WaveOutput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new testsupport::TempFolder();
    // Read once per process, at the first device opened.
    folder->write("alsoft.conf",
                  "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\n"
                  "[wave]\nfile = " + (*folder / "out.wav") + "\n");
    unsetenv("ALSOFT_DRIVERS");
    setenv("ALSOFT_CONF", (*folder / "alsoft.conf").c_str(), 1);
    folder->write("noise.wav", noise_wav());
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }

  // Plays the noise at the engine point (3, 3, 0): ahead and to the right of
  // a listener at the origin facing forward, so both ears hear it. `hrtf`
  // picks an HRTF first.
  Recording record(bool hrtf) {
    {
      EngineOnOpenAL engine;
      oa::SoundPool pool;
      if (hrtf) {
        EXPECT_GT(pool.hrtf_buffers.count, 0);
        pool.set_hrtf(0);
        EXPECT_EQ(pool.is_hrtf_enabled(), true);
      } else {
        EXPECT_EQ(pool.is_hrtf_enabled(), false);
      }
      auto s = pool.play_3d(*folder / "noise.wav", 3, 3, 0);
      EXPECT_TRUE(wait_until([&] { return pool.world->state(*s) == oa::SourceState::stopped; }));
    }
    oa::reset_state();  // closes the device, which completes the file

    Recording r;
    SF_INFO info{};
    SNDFILE* f = sf_open((*folder / "out.wav").c_str(), SFM_READ, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    if (!f) return r;
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 44100);
    std::vector<float> frames(static_cast<std::size_t>(info.frames) * 2);
    sf_readf_float(f, frames.data(), info.frames);
    sf_close(f);
    for (std::size_t i = 0; i + 1 < frames.size(); i += 2) {
      r.left.push_back(frames[i]);
      r.right.push_back(frames[i + 1]);
    }
    EXPECT_GT(r.left.size(), 22050u);
    return r;
  }

  static testsupport::TempFolder* folder;
};

testsupport::TempFolder* WaveOutput::folder = nullptr;

}  // namespace

TEST_F(WaveOutput, ASoundOnTheRightIsLouderInTheRightChannel) {
  Recording r = record(false);
  ASSERT_FALSE(r.left.empty());
  EXPECT_GT(rms(r.right), 0.01);
  EXPECT_GT(rms(r.right), 2.0 * rms(r.left));
  // Panning alone: the two channels are scaled copies, in step.
  EXPECT_EQ(best_lag(r, 60), 0);
}

TEST_F(WaveOutput, WithAnHrtfTheFarEarHearsItLaterAsWellAsQuieter) {
  Recording r = record(true);
  ASSERT_FALSE(r.left.empty());
  EXPECT_GT(rms(r.right), 1.5 * rms(r.left));
  // The head's width at 45 degrees: a few dozen frames at 44100 Hz at most.
  const int lag = best_lag(r, 60);
  EXPECT_GE(lag, 5);
  EXPECT_LE(lag, 50);
}
