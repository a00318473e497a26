// The audio layer's stream from memory, as the BASS back-end makes one from a
// pack entry: created, measured, played through the mixer at the highest
// rate (device 0, rendered directly), moved, and freed.
#include "platform/bass/bass.h"
#include "platform/bass/mixer.h"
#include "sound_seeds.h"

namespace bass = platform::bass;
using platform::bass::SoundFileFormat;

std::vector<std::string> fuzz_seeds() {
  return fuzz::sound_seeds({SoundFileFormat::OggVorbis, SoundFileFormat::Wav16, SoundFileFormat::Flac});
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = bass::BASS_Init(0, 44100, 0, nullptr, nullptr) && bass::BASS_Start();
  fuzz::require(started, "device 0 starts");
  const bass::HSTREAM stream = bass::BASS_StreamCreateFile(1, data, 0, size, 0);
  if (!stream) return 0;
  const bass::QWORD length = bass::BASS_ChannelGetLength(stream, bass::BASS_POS_BYTE);
  fuzz::require(length != bass::BASS_QWORD_ERROR, "a stream has a length");
  bass::BASS_ChannelSetAttribute(stream, bass::BASS_ATTRIB_FREQ, 16 * 44100.0f);
  bass::BASS_ChannelPlay(stream, 0);
  std::vector<float> out(2 * 4096);
  for (int k = 0; k < 32 && bass::BASS_ChannelIsActive(stream) == bass::BASS_ACTIVE_PLAYING; ++k) {
    bass::mixer::render(out.data(), 4096);
    if (k == 8) bass::BASS_ChannelSetPosition(stream, length / 2, bass::BASS_POS_BYTE);
  }
  fuzz::require(bass::BASS_StreamFree(stream) != 0, "a stream is freed");
  return 0;
}
