/*
 * Turns sound files into SoundData. load_file picks a loader by extension, and each file loader
 * opens the file through open_file. WAV input goes straight to read_wave, which walks the RIFF
 * chunks until it reaches "data". Other input is read whole, transcoded by the platform layer into
 * a 16-bit WAV image, and read back by read_wave from memory through MemoryBuf.
 */
#include "dazuz/audio/openal/loaders.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <streambuf>
#include <string_view>

#include "dazuz/audio/openal/al.h"
#include "platform/bass/sound_file.h"

namespace dazuz::audio::openal {

namespace {

// ---------------------------------------------------------------------------
// Input helpers

// A read-only stream buffer over bytes held elsewhere (no copy).
class MemoryBuf : public std::streambuf {
 public:
  // setg wants non-const pointers, but only the get area is set, so the bytes are only read. They
  // must outlive the buffer, as load_wav_file_mem's data does.
  explicit MemoryBuf(std::string_view bytes) {
    char* begin = const_cast<char*>(bytes.data());
    setg(begin, begin, begin + bytes.size());
  }
};

// Up to n bytes from the stream; fewer at its end.
std::string read_up_to(std::istream& in, std::size_t n) {
  // Growing block by block means a size field that claims gigabytes allocates only what the stream
  // really holds plus one block. For example, a claim of 4 GB over 100 bytes resizes to 65536,
  // reads 100, shrinks to 100 and stops.
  std::string out;
  constexpr std::size_t kBlock = 1 << 16;
  while (out.size() < n && in) {
    std::size_t want = std::min(kBlock, n - out.size());
    std::size_t old = out.size();
    out.resize(old + want);
    in.read(out.data() + old, static_cast<std::streamsize>(want));
    out.resize(old + static_cast<std::size_t>(in.gcount()));
    if (static_cast<std::size_t>(in.gcount()) < want) break;
  }
  return out;
}

void skip_up_to(std::istream& in, std::uint64_t n) {
  while (n > 0 && in) {
    // Steps of at most 2^30 keep each count within streamsize; a short ignore means the stream has
    // ended.
    auto step = static_cast<std::streamsize>(std::min<std::uint64_t>(n, 1 << 30));
    in.ignore(step);
    if (in.gcount() < step) break;
    n -= static_cast<std::uint64_t>(step);
  }
}

// Callers must have at least at+4 bytes in b; read_format's need() checks this before every read.
std::uint32_t le32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t le16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

void open_file(std::ifstream& in, const std::string& fname) {
  in.open(fname, std::ios::binary);
  if (in) return;
  // The error_code overload of exists does not throw, so a failed check also ends up as OSError
  // rather than a filesystem exception.
  std::error_code ec;
  if (!std::filesystem::exists(fname, ec)) throw FileNotFound("No such file: " + fname);
  throw OSError("Cannot open " + fname);
}

// ---------------------------------------------------------------------------
// The WAV reader

constexpr std::uint16_t kFormatPcm = 0x0001;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// The GUID tail shared by the extensible sub-formats (after the 16-bit tag).
constexpr std::string_view kSubFormatTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);

struct WaveFormat {
  int channels = 0;
  int sample_width = 0;  // bytes
  int frequency = 0;
};

// The format fields of a "fmt " chunk of `size` bytes; the stream is left at
// the chunk's end.
WaveFormat read_format(std::istream& in, std::uint32_t size) {
  std::string fields = read_up_to(in, size);
  // The pad byte is skipped only when the whole chunk was read; otherwise the stream is already at
  // its end.
  const bool complete = fields.size() == size;
  auto need = [&](std::size_t n) {
    if (fields.size() < n) throw dazuz::FormatError("WAV file ends inside its format fields");
  };
  need(16);
  std::uint16_t tag = le16(fields, 0);
  WaveFormat f;
  f.channels = le16(fields, 2);
  // Clamping keeps the cast to int from overflowing on a rate above INT32_MAX.
  f.frequency = static_cast<int>(std::min<std::uint32_t>(le32(fields, 4), INT32_MAX));
  std::uint16_t bits = le16(fields, 14);
  if (tag == kFormatExtensible) {
    // The sub-format GUID occupies bytes 24 to 40 of the extensible fields.
    need(40);
    std::string_view guid = std::string_view(fields).substr(24, 16);
    if (le16(guid, 0) != kFormatPcm || guid.substr(2) != kSubFormatTail) {
      throw WaveError("unknown format: extensible sub-format is not PCM");
    }
  } else if (tag != kFormatPcm) {
    throw WaveError("unknown format: " + std::to_string(tag));
  }
  if (f.channels == 0) throw WaveError("bad # of channels");
  // Rounds up to whole bytes: 12 bits give 2, and 0 bits give 0, which is refused on the next
  // line.
  f.sample_width = (bits + 7) / 8;
  if (f.sample_width == 0) throw WaveError("bad sample width");
  if (f.frequency == 0) throw WaveFrameRateError();
  // RIFF pads odd-sized chunks to an even length.
  if (complete && size % 2 == 1) skip_up_to(in, 1);
  return f;
}

bool openal_takes(int channels, int bits) {
  return (channels == 1 || channels == 2) && (bits == 8 || bits == 16);
}

SoundData read_wave(std::istream& in) {
  std::string riff = read_up_to(in, 8);
  if (riff.size() < 8) throw dazuz::FormatError("WAV file ends inside its RIFF header");
  if (riff.compare(0, 4, "RIFF") != 0) throw WaveError("file does not start with RIFF id");
  if (read_up_to(in, 4) != "WAVE") throw WaveError("not a WAVE file");

  std::optional<WaveFormat> format;
  for (;;) {
    std::string header = read_up_to(in, 8);
    if (header.size() < 8) break;
    std::string_view id = std::string_view(header).substr(0, 4);
    std::uint32_t size = le32(header, 4);
    if (id == "fmt ") {
      // A later "fmt " chunk replaces an earlier one.
      format = read_format(in, size);
    } else if (id == "data") {
      if (!format) throw WaveError("data chunk before fmt chunk");
      const int bits = format->sample_width * 8;
      if (!openal_takes(format->channels, bits)) throw UnsupportedAudioFormatError();
      const std::size_t frame = static_cast<std::size_t>(format->channels) * format->sample_width;
      // Asks only for whole frames. With 2 channels of 16 bits the frame is 4 bytes, so a size of
      // 10 reads 8.
      std::string bytes = read_up_to(in, size / frame * frame);
      bytes.resize(bytes.size() / frame * frame);  // a cut-short chunk keeps whole frames
      SoundData out;
      out.size = bytes.size();
      out.data = std::move(bytes);
      out.channels = format->channels;
      out.bits = bits;
      out.frequency = format->frequency;
      return out;
    } else {
      // The pad byte is added in 64 bits so that a size of 0xFFFFFFFF cannot wrap to 0.
      skip_up_to(in, static_cast<std::uint64_t>(size) + size % 2);
    }
  }
  // Reached when fewer than 8 header bytes remain before a "data" chunk has been found.
  throw WaveError("fmt chunk and/or data chunk missing");
}

// libsndfile (through the platform layer)

// Decodes whatever libsndfile reads and re-encodes it as a 16-bit PCM WAV
// image; float samples beyond full scale are clipped, not wrapped.
std::string to_wav16(std::string encoded) {
  try {
    return platform::bass::transcode_to_wav16(std::move(encoded));
  } catch (const std::runtime_error& e) {
    // Keeps libsndfile's message under the loader's own error type.
    throw SoundFileError(e.what());
  }
}

std::string whole_stream(std::istream& in) {
  // Reads until end of file; the caller checks bad() afterwards.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

SoundData load_wav_by_name(const std::string& fname) { return load_wav_file(fname); }
SoundData load_ogg_by_name(const std::string& fname) { return load_ogg_file(fname); }

}  // namespace

std::optional<int> al_format(const SoundData& data) {
  if (data.channels == 1 && data.bits == 8) return AL_FORMAT_MONO8;
  if (data.channels == 2 && data.bits == 8) return AL_FORMAT_STEREO8;
  if (data.channels == 1 && data.bits == 16) return AL_FORMAT_MONO16;
  if (data.channels == 2 && data.bits == 16) return AL_FORMAT_STEREO16;
  return std::nullopt;
}

const std::map<std::string, Loader>& fileextensions() {
  static const std::map<std::string, Loader> table = {
      {".wav", &load_wav_by_name},
      {".ogg", &load_ogg_by_name},
  };
  return table;
}

std::string extension_of(const std::string& fname) {
  // For example, "dir/a.tar.OGG" gives ".OGG", while "dir/.hidden" gives "" because only dots
  // stand before its last dot.
  std::size_t start = fname.find_last_of("/\\");
  std::string_view component = std::string_view(fname).substr(start == std::string::npos ? 0 : start + 1);
  std::size_t dot = component.rfind('.');
  if (dot == std::string_view::npos) return "";
  if (component.substr(0, dot).find_first_not_of('.') == std::string_view::npos) return "";
  return std::string(component.substr(dot));
}

SoundData load_file(const std::string& fname) {
  std::string ext = extension_of(fname);
  // Lower-casing lets ".WAV" find the ".wav" entry; the cast to unsigned char keeps tolower's
  // argument in range.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  auto it = fileextensions().find(ext);
  // Thrown before any file is opened.
  if (it == fileextensions().end()) throw InvalidValue("unsupported audio file type");
  return it->second(fname);
}

SoundData load_wav_file(const std::string& fname) {
  std::ifstream in;
  open_file(in, fname);
  return read_wave(in);
}

SoundData load_wav_file(std::istream& in) { return read_wave(in); }

SoundData load_wav_file_mem(const std::string& data) {
  MemoryBuf buf(data);
  std::istream in(&buf);
  return read_wave(in);
}

SoundData load_ogg_file(const std::string& fname) {
  std::ifstream in;
  open_file(in, fname);
  return load_ogg_file(in);
}

SoundData load_ogg_file(std::istream& in) {
  std::string encoded = whole_stream(in);
  // Only bad() is an error here: reading to the end always sets eof and may set fail.
  if (in.bad()) throw OSError("Cannot read the sound stream");
  return load_wav_file_mem(to_wav16(std::move(encoded)));
}

// The bytes are copied, since to_wav16 takes its input by value.
SoundData load_ogg_file_mem(const std::string& data) { return load_wav_file_mem(to_wav16(data)); }

}  // namespace dazuz::audio::openal
