// Sound file loaders of the OpenAL back-end: a WAV or Ogg Vorbis sound, given
// as a file name, an open byte stream or bytes, becomes sound data ready for
// one OpenAL buffer. WAV is read by our own RIFF/WAVE reader; anything else
// libsndfile reads is decoded to 16-bit PCM, written as a WAV image in memory
// and read back through the same WAV reader.
//
// Sound files are outside input: every chunk is bounded by the bytes really
// present, a data chunk that ends early is cut to whole frames, and data
// OpenAL cannot take (other than 8 or 16 bits, 1 or 2 channels) is refused
// here, at load, instead of failing later at upload.
#pragma once

#include <cstddef>
#include <istream>
#include <map>
#include <optional>
#include <string>

#include "dazuz/errors.h"

namespace dazuz::audio::openal {

// Raised, without a message, for audio data the back-end cannot play: bytes
// the WAV reader cannot read for a reason other than a format error, and
// sample layouts OpenAL has no buffer format for.
class UnsupportedAudioFormatError : public dazuz::Error {
 public:
  UnsupportedAudioFormatError() : dazuz::Error("") {}
};

// The WAV reader's format error: the input is not a RIFF/WAVE image of plain
// PCM (no RIFF/WAVE header, no "fmt " or "data" chunk, "data" before "fmt ",
// a compressed sample format, no channels, sample width or rate). An input
// that merely ends too early (inside its first eight bytes or inside the
// format fields) is a dazuz::FormatError instead.
class WaveError : public dazuz::Error {
 public:
  explicit WaveError(const std::string& what) : dazuz::Error(what) {}
};

// The format error of a RIFF/WAVE image of plain PCM whose frame rate reads
// 0: plainly a WAV, only one that cannot be played, so the audio data lookup
// reports it as such instead of trying the bytes on libsndfile.
class WaveFrameRateError : public WaveError {
 public:
  WaveFrameRateError() : WaveError("bad frame rate") {}
};

// libsndfile could not open or decode its input; carries libsndfile's text.
class SoundFileError : public dazuz::Error {
 public:
  explicit SoundFileError(const std::string& what) : dazuz::Error(what) {}
};

// One piece of decoded audio, ready to become one OpenAL buffer.
struct SoundData {
  // The sample bytes as the WAV data chunk holds them: frames interleaved,
  // 8-bit samples unsigned, 16-bit samples signed little-endian.
  std::string data;
  int channels = 0;
  // Bits per sample: the sample width in bytes times 8.
  int bits = 0;
  // Bytes in data.
  std::size_t size = 0;
  // Frames per second.
  int frequency = 0;
};

// The OpenAL buffer format of the data (AL_FORMAT_MONO8, ..._STEREO16), or
// nothing when OpenAL has none for its channels and bits.
std::optional<int> al_format(const SoundData& data);

using Loader = SoundData (*)(const std::string& fname);

// The loaders by lower-case extension: ".wav" and ".ogg".
const std::map<std::string, Loader>& fileextensions();

// The extension of fname: from the last dot of its final path component (after
// the last slash or backslash), provided something other than dots stands
// before that dot in the component; otherwise empty.
std::string extension_of(const std::string& fname);

// Picks the loader by fname's extension (any case). InvalidValue
// "unsupported audio file type", before any file is touched, when none fits.
SoundData load_file(const std::string& fname);

// The WAV reader on a file (FileNotFound / OSError when it cannot be opened)
// or on a readable byte stream. Errors: WaveError for a format error,
// dazuz::FormatError for an input that ends too early,
// UnsupportedAudioFormatError for samples OpenAL cannot take.
SoundData load_wav_file(const std::string& fname);
SoundData load_wav_file(std::istream& in);
// The WAV reader on a whole WAV image held in memory.
SoundData load_wav_file_mem(const std::string& data);

// Decodes with libsndfile (which knows the format by the content, so any
// format it reads is taken), converts to 16-bit PCM with clipping and reads
// the result as WAV. A missing file is FileNotFound; anything libsndfile
// refuses is SoundFileError.
SoundData load_ogg_file(const std::string& fname);
SoundData load_ogg_file(std::istream& in);
// The same on encoded bytes held in memory.
SoundData load_ogg_file_mem(const std::string& data);

}  // namespace dazuz::audio::openal
