#include "platform/bass/sound_file.h"

#include <sndfile.h>

#include <cstring>

namespace platform::bass {
namespace {

struct Sink {
  std::string bytes;
  sf_count_t cursor = 0;
};

sf_count_t sink_length(void* user) { return static_cast<sf_count_t>(static_cast<Sink*>(user)->bytes.size()); }

sf_count_t sink_seek(sf_count_t offset, int whence, void* user) {
  auto* s = static_cast<Sink*>(user);
  sf_count_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->cursor : static_cast<sf_count_t>(s->bytes.size());
  if (from + offset < 0) return -1;
  s->cursor = from + offset;
  return s->cursor;
}

sf_count_t sink_read(void* out, sf_count_t count, void* user) {
  auto* s = static_cast<Sink*>(user);
  auto size = static_cast<sf_count_t>(s->bytes.size());
  sf_count_t n = s->cursor >= size ? 0 : std::min(count, size - s->cursor);
  if (n > 0) std::memcpy(out, s->bytes.data() + s->cursor, static_cast<std::size_t>(n));
  s->cursor += n;
  return n;
}

sf_count_t sink_write(const void* in, sf_count_t count, void* user) {
  auto* s = static_cast<Sink*>(user);
  auto end = static_cast<std::size_t>(s->cursor + count);
  if (s->bytes.size() < end) s->bytes.resize(end);
  std::memcpy(s->bytes.data() + s->cursor, in, static_cast<std::size_t>(count));
  s->cursor += count;
  return count;
}

sf_count_t sink_tell(void* user) { return static_cast<Sink*>(user)->cursor; }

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
  if (channels < 1 || rate <= 0) return {};
  Sink sink;
  SF_VIRTUAL_IO io{sink_length, sink_seek, sink_read, sink_write, sink_tell};
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = sf_format(format);
  SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
  if (!file) return {};
  sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
  bool ok = frames == 0 || write(file, samples.data(), frames) == frames;
  ok = sf_close(file) == 0 && ok;
  return ok ? std::move(sink.bytes) : std::string{};
}

}  // namespace

std::string encode_sound_file(const std::vector<float>& samples, int channels, int rate,
                              SoundFileFormat format) {
  return encode(samples, channels, rate, format, sf_writef_float);
}

std::string encode_sound_file(const std::vector<std::int16_t>& samples, int channels, int rate,
                              SoundFileFormat format) {
  return encode(samples, channels, rate, format, sf_writef_short);
}

}  // namespace platform::bass
