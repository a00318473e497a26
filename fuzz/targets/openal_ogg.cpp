// The OpenAL back-end's Ogg reader (anything libsndfile decodes) on bytes
// held in memory (a pack entry).
#include "dazuz/audio/openal/loaders.h"
#include "sound_seeds.h"

namespace openal = dazuz::audio::openal;
using platform::bass::SoundFileFormat;

std::vector<std::string> fuzz_seeds() {
  return fuzz::sound_seeds({SoundFileFormat::OggVorbis, SoundFileFormat::Flac, SoundFileFormat::Wav16});
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const openal::SoundData sound = openal::load_ogg_file_mem(std::string(fuzz::bytes(data, size)));
    fuzz::require(sound.bits == 16, "decoded to 16-bit samples");
    fuzz::require(openal::al_format(sound).has_value(), "what the reader gives, OpenAL can take");
  } catch (const dazuz::Error&) {  // SoundFileError, and the WAV reader's errors
  }
  return 0;
}
