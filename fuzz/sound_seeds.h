// Seeds for the sound readers: short tones written by the audio layer's own
// encoder, so no sound file is kept in the source tree.
#pragma once

#include <cmath>

#include "fuzz.h"
#include "platform/bass/sound_file.h"

namespace fuzz {

inline std::string tone(platform::bass::SoundFileFormat format, int channels, int rate, int frames) {
  std::vector<float> samples;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) samples.push_back(0.5f * std::sin(0.05f * static_cast<float>(i * (c + 1))));
  return platform::bass::encode_sound_file(samples, channels, rate, format);
}

inline std::vector<std::string> sound_seeds(std::initializer_list<platform::bass::SoundFileFormat> formats) {
  std::vector<std::string> seeds;
  for (auto format : formats)
    for (int channels : {1, 2}) seeds.push_back(tone(format, channels, channels == 1 ? 22050 : 44100, 600));
  return seeds;
}

}  // namespace fuzz
