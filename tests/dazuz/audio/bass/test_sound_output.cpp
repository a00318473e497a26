// The real output path: SDL's disk audio driver writes exactly what the
// mixer rendered (44.1 kHz float32 stereo) to a file, which is measured here:
// a 1 kHz tone panned hard left or right lands in that channel only, and at
// pitch 50 its frequency halves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "dazuz/audio/bass/sound.h"
#include "platform/bass/bass.h"
#include "platform/bass/testing.h"
#include "platform/clock.h"
#include "sound_fixture.h"

using dazuz::audio::bass::Sound;
namespace pb = platform::bass;
namespace fs = std::filesystem;

namespace {

struct Heard {
  double left_peak = 0, right_peak = 0;
  double seconds = 0;  // from the first sounding frame to the last
  double hz = 0;       // from the left channel's zero crossings
};

// Plays a 0.2 s 1 kHz tone at the given pan and pitch on the system output,
// with the disk driver writing it to a file, and measures the file.
Heard play_to_disk(double pan, double pitch) {
  fs::path file = fs::temp_directory_path() / ("bd_disk_audio_" + std::to_string(::getpid()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  pb::testing::reset();
  EXPECT_TRUE(pb::BASS_Init(1, 44100, 0, nullptr, nullptr)) << pb::BASS_ErrorGetCode();
  EXPECT_TRUE(pb::BASS_Start());
  {
    Sound s;
    EXPECT_TRUE(s.stream(soundtest::tone(0.2, 44100, 1, 1000.0)));
    s.pan(pan);
    s.pitch(pitch);
    EXPECT_TRUE(s.play());
    for (int i = 0; i < 10000 && s.handle->is_playing(); ++i) platform::sleep(0.001);
    EXPECT_FALSE(s.handle->is_playing());
  }
  pb::testing::reset();  // closes the output: the file is complete
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  std::ifstream in(file, std::ios::binary);
  std::vector<float> samples((fs::file_size(file)) / sizeof(float));
  in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
  fs::remove(file);

  Heard h;
  std::size_t frames = samples.size() / 2, first = frames, last = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    float l = samples[2 * i], r = samples[2 * i + 1];
    h.left_peak = std::max(h.left_peak, std::fabs(static_cast<double>(l)));
    h.right_peak = std::max(h.right_peak, std::fabs(static_cast<double>(r)));
    if (std::fabs(l) > 1e-4f || std::fabs(r) > 1e-4f) {
      first = std::min(first, i);
      last = i;
    }
  }
  if (first >= last) return h;
  h.seconds = static_cast<double>(last - first + 1) / 44100.0;
  const float* mono = samples.data() + (h.left_peak > h.right_peak ? 0 : 1);
  int crossings = 0;
  for (std::size_t i = first + 1; i <= last; ++i) {
    if ((mono[2 * (i - 1)] < 0) != (mono[2 * i] < 0)) ++crossings;
  }
  h.hz = crossings / 2.0 / h.seconds;
  return h;
}

}  // namespace

TEST(SoundOutput, PanAndPitchReachTheSystemOutput) {
  Heard centre = play_to_disk(0, 100);
  EXPECT_NEAR(centre.left_peak, 0.5, 0.01);
  EXPECT_NEAR(centre.right_peak, 0.5, 0.01);
  EXPECT_NEAR(centre.hz, 1000, 10);
  EXPECT_NEAR(centre.seconds, 0.2, 0.005);

  Heard left = play_to_disk(-100, 100);
  EXPECT_NEAR(left.left_peak, 0.5, 0.01);
  EXPECT_EQ(left.right_peak, 0.0);

  Heard right = play_to_disk(100, 100);
  EXPECT_EQ(right.left_peak, 0.0);
  EXPECT_NEAR(right.right_peak, 0.5, 0.01);

  Heard low = play_to_disk(0, 50);
  EXPECT_NEAR(low.hz, 500, 5);
  EXPECT_NEAR(low.seconds, 0.4, 0.005);
}
