/*
 * Turns interleaved float or 16-bit samples into an encoded sound file held in a string, and turns
 * any file libsndfile can read into a 16-bit WAV, all in memory. Both paths give libsndfile a Sink
 * through its virtual I/O callbacks, so reads and writes land in a std::string rather than on
 * disk. The encoded bytes are handed back only after the SNDFILE is closed, because the close is
 * what completes the header. Encoding reports failure with an empty string, while transcoding
 * throws.
 */
#include "platform/bass/sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace platform::bass {
namespace {

// A libsndfile virtual file over bytes in memory, read or written at cursor.
struct Sink {
  // The cursor may sit past the end of these bytes after a seek: a read there gets nothing, and a
  // write grows the string up to the cursor first.
  std::string bytes;
  sf_count_t cursor = 0;
};

sf_count_t sink_length(void* user) { return static_cast<sf_count_t>(static_cast<Sink*>(user)->bytes.size()); }

sf_count_t sink_seek(sf_count_t offset, int whence, void* user) {
  auto* s = static_cast<Sink*>(user);
  // Any whence other than SEEK_SET or SEEK_CUR counts from the end.
  sf_count_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->cursor : static_cast<sf_count_t>(s->bytes.size());
  // A target before the start is refused with -1 and leaves the cursor where it was.
  if (from + offset < 0) return -1;
  s->cursor = from + offset;
  return s->cursor;
}

sf_count_t sink_read(void* out, sf_count_t count, void* user) {
  auto* s = static_cast<Sink*>(user);
  auto size = static_cast<sf_count_t>(s->bytes.size());
  // Clamped to what is left: with 100 bytes, cursor 90 and count 32, n is 10.
  sf_count_t n = s->cursor >= size ? 0 : std::min(count, size - s->cursor);
  if (n > 0) std::memcpy(out, s->bytes.data() + s->cursor, static_cast<std::size_t>(n));
  s->cursor += n;
  return n;
}

sf_count_t sink_write(const void* in, sf_count_t count, void* user) {
  auto* s = static_cast<Sink*>(user);
  // Writing 8 bytes at cursor 120 of a 100-byte string resizes it to 128, and bytes 100 to 119
  // come out as zeros.
  auto end = static_cast<std::size_t>(s->cursor + count);
  if (s->bytes.size() < end) s->bytes.resize(end);
  std::memcpy(s->bytes.data() + s->cursor, in, static_cast<std::size_t>(count));
  s->cursor += count;
  return count;
}

sf_count_t sink_tell(void* user) { return static_cast<Sink*>(user)->cursor; }

SF_VIRTUAL_IO sink_io() { return SF_VIRTUAL_IO{sink_length, sink_seek, sink_read, sink_write, sink_tell}; }

struct SndfileCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

// Answers 0 for any value the switch does not list.
int sf_format(SoundFileFormat format) {
  switch (format) {
    case SoundFileFormat::Wav16: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case SoundFileFormat::WavFloat: return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    case SoundFileFormat::OggVorbis: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case SoundFileFormat::Flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case SoundFileFormat::Mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  }
  return 0;
}

template <class T, class Write>
std::string encode(const std::vector<T>& samples, int channels, int rate, SoundFileFormat format,
                   Write write) {
  // Bad shape gives the same empty answer as any other failure.
  if (channels < 1 || rate <= 0) return {};
  Sink sink;
  // A WAV is its samples behind a small header: room for all of it at once,
  // so a long clip is not copied again each time the bytes outgrow their room.
  if (format == SoundFileFormat::Wav16) sink.bytes.reserve(samples.size() * 2 + 256);
  // Four bytes per float sample, two per 16-bit one, plus room for the header.
  if (format == SoundFileFormat::WavFloat) sink.bytes.reserve(samples.size() * 4 + 256);
  SF_VIRTUAL_IO io = sink_io();
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = sf_format(format);
  SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
  if (!file) return {};
  // Handed over in blocks: the Vorbis encoder takes a whole call's frames at
  // once and does not survive a minute of sound in one piece.
  constexpr sf_count_t block = 8192;
  // A trailing partial frame is dropped: 7 samples at 2 channels make 3 frames.
  const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
  bool ok = true;
  for (sf_count_t done = 0; ok && done < frames;) {
    const sf_count_t n = std::min(block, frames - done);
    // A short write counts as failure and ends the loop.
    ok = write(file, samples.data() + done * channels, n) == n;
    done += n;
  }
  // Closed even after a failed write, and a failing close also fails the whole encode, since the
  // close finishes the file's header.
  ok = sf_close(file) == 0 && ok;
  return ok ? std::move(sink.bytes) : std::string{};
}

}  // namespace

std::string encode_sound_file(const std::vector<float>& samples, int channels, int rate,
                              SoundFileFormat format) {
  // libsndfile's float frame writer is the Write step, so both overloads share one path.
  return encode(samples, channels, rate, format, sf_writef_float);
}

std::string encode_sound_file(const std::vector<std::int16_t>& samples, int channels, int rate,
                              SoundFileFormat format) {
  return encode(samples, channels, rate, format, sf_writef_short);
}

std::string transcode_to_wav16(std::string encoded) {
  SF_VIRTUAL_IO io = sink_io();
  // The encoded bytes are moved into the Sink, so reading does not copy them.
  Sink input{std::move(encoded)};
  SF_INFO in_info{};
  SndfilePtr in(sf_open_virtual(&io, SFM_READ, &in_info, &input));
  // With no handle, sf_strerror reports why the open failed.
  if (!in) throw std::runtime_error(sf_strerror(nullptr));
  if (in_info.channels <= 0 || in_info.samplerate <= 0) throw std::runtime_error("no channels or sample rate");

  std::vector<float> samples;
  const auto channels = static_cast<std::size_t>(in_info.channels);
  constexpr sf_count_t kFrames = 4096;
  std::vector<float> block(static_cast<std::size_t>(kFrames) * channels);
  for (;;) {
    sf_count_t got = sf_readf_float(in.get(), block.data(), kFrames);
    if (got <= 0) break;
    // A read of got frames appends got times channels samples; the loop ends on zero or a negative
    // count.
    samples.insert(samples.end(), block.begin(), block.begin() + got * static_cast<sf_count_t>(channels));
  }
  // A read error also ends the loop, just as the end of the file does, so it is told apart here.
  if (sf_error(in.get()) != SF_ERR_NO_ERROR) throw std::runtime_error(sf_strerror(in.get()));

  Sink output;
  SF_INFO out_info{};
  out_info.samplerate = in_info.samplerate;
  out_info.channels = in_info.channels;
  out_info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SndfilePtr out(sf_open_virtual(&io, SFM_WRITE, &out_info, &output));
  if (!out) throw std::runtime_error(sf_strerror(nullptr));
  // With clipping on, floats beyond -1..1 saturate at the 16-bit limits instead of wrapping.
  sf_command(out.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
  const auto frames = static_cast<sf_count_t>(samples.size() / channels);
  if (sf_writef_float(out.get(), samples.data(), frames) != frames) throw std::runtime_error(sf_strerror(out.get()));
  in.reset();
  // The output must be closed before its bytes are moved out.
  out.reset();  // completes the header
  return std::move(output.bytes);
}

}  // namespace platform::bass
