// Sound files written in memory: long sounds survive the encoders whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bass/sound_file.h"

using platform::bass::encode_sound_file;
using platform::bass::SoundFileFormat;

namespace {

// Frames in the data chunk of a 16-bit WAV image.
std::int64_t wav16_frames(const std::string& wav, int channels) {
  const auto at = wav.find("data");
  if (at == std::string::npos || at + 8 > wav.size()) return -1;
  std::uint32_t bytes = 0;
  std::memcpy(&bytes, wav.data() + at + 4, 4);
  return bytes / (2 * channels);
}

}  // namespace

TEST(SoundFileEncode, MinutesOfStereoVorbisEncodeWhole) {
  // More than the Vorbis encoder takes in one piece.
  const int rate = 44100, seconds = 75;
  std::vector<float> samples(static_cast<std::size_t>(rate) * seconds * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(0.01f * static_cast<float>(i / 2));
  const std::string ogg = encode_sound_file(samples, 2, rate, SoundFileFormat::OggVorbis);
  ASSERT_FALSE(ogg.empty());
  EXPECT_EQ(wav16_frames(platform::bass::transcode_to_wav16(ogg), 2), std::int64_t{rate} * seconds);
}
