// The OpenAL back-end's WAV reader on bytes held in memory (a pack entry).
#include "dazuz/audio/openal/loaders.h"
#include "sound_seeds.h"

namespace openal = dazuz::audio::openal;
using platform::bass::SoundFileFormat;

std::vector<std::string> fuzz_seeds() {
  return fuzz::sound_seeds({SoundFileFormat::Wav16, SoundFileFormat::WavFloat});
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const openal::SoundData sound = openal::load_wav_file_mem(std::string(fuzz::bytes(data, size)));
    fuzz::require(openal::al_format(sound).has_value(), "what the reader gives, OpenAL can take");
    fuzz::require(sound.size == sound.data.size() && sound.size % (sound.channels * sound.bits / 8) == 0,
                  "whole frames only");
  } catch (const dazuz::Error&) {  // WaveError, FormatError, UnsupportedAudioFormatError
  }
  return 0;
}
