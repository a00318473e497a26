/*
 * Wraps libsndfile as a reader of interleaved float frames. open_file and open_memory each
 * describe a byte window in a Source and pass it to open, which hands the callbacks below to
 * sf_open_virtual with that Source as the user pointer; the callbacks keep every seek and read
 * inside the window. open checks the format and settles the frame count, counting by a full decode
 * when the header lacks it. The destructor closes the SNDFILE in its body, before the Source it
 * reads from is destroyed with the members.
 */
#include "platform/bass/decoder.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/bass/bass.h"

namespace platform::bass {

// A window of bytes, in memory or in an open file, read through libsndfile's
// virtual I/O so both kinds of stream take the same road.
struct Decoder::Source {
  const unsigned char* memory = nullptr;  // memory source
  std::FILE* file = nullptr;              // file source
  // A file source reads at base plus cursor, so a pack entry inside a larger file looks to
  // libsndfile like a whole file.
  std::uint64_t base = 0;                 // offset of the window in the file
  std::uint64_t length = 0;
  std::uint64_t cursor = 0;               // within the window

  ~Source() {
    if (file) std::fclose(file);
  }
};

namespace {

using Source = Decoder::Source;

sf_count_t source_length(void* user) { return static_cast<sf_count_t>(static_cast<Source*>(user)->length); }

// Positions are relative to the window: SEEK_END with offset -4 on a 100-byte window lands on 96;
// landing exactly on length is allowed, anything outside 0 to length answers -1 and leaves the
// cursor.
sf_count_t source_seek(sf_count_t offset, int whence, void* user) {
  auto* s = static_cast<Source*>(user);
  sf_count_t from = whence == SEEK_SET ? 0
                    : whence == SEEK_CUR ? static_cast<sf_count_t>(s->cursor)
                                         : static_cast<sf_count_t>(s->length);
  sf_count_t to = from + offset;
  if (to < 0 || to > static_cast<sf_count_t>(s->length)) return -1;
  s->cursor = static_cast<std::uint64_t>(to);
  return to;
}

sf_count_t source_read(void* out, sf_count_t count, void* user) {
  auto* s = static_cast<Source*>(user);
  if (count <= 0) return 0;
  // Cannot underflow: seek and read both keep the cursor within 0 to length.
  std::uint64_t left = s->length - s->cursor;
  std::uint64_t n = static_cast<std::uint64_t>(count) < left ? static_cast<std::uint64_t>(count) : left;
  if (n == 0) return 0;
  if (s->memory) {
    std::memcpy(out, s->memory + s->cursor, n);
  } else {
    // Seeks before every read because the file offset is not tracked between calls; the cursor
    // advances only by what fread actually returned.
    if (std::fseek(s->file, static_cast<long>(s->base + s->cursor), SEEK_SET) != 0) return 0;
    n = std::fread(out, 1, n, s->file);
  }
  s->cursor += n;
  return static_cast<sf_count_t>(n);
}

sf_count_t source_tell(void* user) { return static_cast<sf_count_t>(static_cast<Source*>(user)->cursor); }

// The write callback is null: sources are only ever opened with SFM_READ.
SF_VIRTUAL_IO virtual_io{source_length, source_seek, source_read, nullptr, source_tell};

int error_for_open_failure(int sf_error) {
  switch (sf_error) {
    case SF_ERR_UNSUPPORTED_ENCODING: return BASS_ERROR_FORMAT;
    case SF_ERR_SYSTEM: return BASS_ERROR_FILEOPEN;
    default: return BASS_ERROR_FILEFORM;  // unrecognised or malformed
  }
}

// The longest stream the mixer's fixed-point position can count (frames).
constexpr std::int64_t kMaxFrames = std::int64_t{1} << 31;

}  // namespace

Decoder::Decoder(std::unique_ptr<Source> source) : source_(std::move(source)) {}

Decoder::~Decoder() {
  if (file_) sf_close(static_cast<SNDFILE*>(file_));
}

std::unique_ptr<Decoder> Decoder::open_file(const std::string& path, std::uint64_t offset,
                                            std::uint64_t length, int& error) {
  auto source = std::make_unique<Source>();
  source->file = std::fopen(path.c_str(), "rb");
  struct stat info {};
  if (!source->file || fstat(fileno(source->file), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = BASS_ERROR_FILEOPEN;
    return nullptr;
  }
  auto size = static_cast<std::uint64_t>(info.st_size);
  if (offset > size) {
    error = BASS_ERROR_ILLPARAM;
    return nullptr;
  }
  source->base = offset;
  source->length = length == 0 || length > size - offset ? size - offset : length;
  return open(std::move(source), error);
}

std::unique_ptr<Decoder> Decoder::open_memory(const void* data, std::uint64_t length, int& error) {
  if (!data || length == 0) {
    error = BASS_ERROR_ILLPARAM;
    return nullptr;
  }
  auto source = std::make_unique<Source>();
  source->memory = static_cast<const unsigned char*>(data);
  source->length = length;
  return open(std::move(source), error);
}

std::unique_ptr<Decoder> Decoder::open(std::unique_ptr<Source> source, int& error) {
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&virtual_io, SFM_READ, &info, source.get());
  if (!file) {
    // sf_error with a null handle reports why the last open failed, mapped to the nearest BASS
    // code.
    error = error_for_open_failure(sf_error(nullptr));
    return nullptr;
  }
  std::unique_ptr<Decoder> d(new Decoder(std::move(source)));
  // Set before the format checks so that an early return, which destroys d, also closes the
  // SNDFILE.
  d->file_ = file;
  d->channels_ = info.channels;
  d->rate_ = info.samplerate;
  if (info.channels < 1 || info.channels > 2 || info.samplerate <= 0) {
    error = BASS_ERROR_FORMAT;
    return nullptr;
  }
  if (info.frames < 0 || info.frames == SF_COUNT_MAX) {
    // Length not in the header: count it by decoding once, a chunk at a time.
    std::vector<float> chunk(4096 * static_cast<std::size_t>(info.channels));
    std::int64_t counted = 0, got = 0;
    while ((got = d->read(chunk.data(), 4096)) > 0 && counted < kMaxFrames) counted += got;
    // Counting left the cursor at the end; reads must start from frame 0 again, and a source that
    // cannot rewind is treated as damaged.
    if (!d->seek(0)) {
      error = BASS_ERROR_FILEFORM;
      return nullptr;
    }
    d->frames_ = counted;
  } else {
    d->frames_ = info.frames;
  }
  if (d->frames_ >= kMaxFrames) {
    error = BASS_ERROR_FORMAT;
    return nullptr;
  }
  return d;
}

std::int64_t Decoder::read(float* out, std::int64_t frames) {
  if (frames <= 0) return 0;
  sf_count_t got = sf_readf_float(static_cast<SNDFILE*>(file_), out, frames);
  return got > 0 ? got : 0;
}

bool Decoder::seek(std::int64_t frame) {
  return sf_seek(static_cast<SNDFILE*>(file_), frame, SEEK_SET) == frame;
}

std::shared_ptr<DecodedSound> Decoder::decode_whole() {
  auto sound = std::make_shared<DecodedSound>();
  sound->channels = channels_;
  sound->rate = rate_;
  sound->samples.resize(static_cast<std::size_t>(frames_ * channels_));
  std::int64_t done = 0;
  while (done < frames_) {
    std::int64_t got = read(sound->samples.data() + done * channels_, frames_ - done);
    if (got <= 0) break;
    done += got;
  }
  // The data ended before its header said: the sound ends where it did.
  sound->samples.resize(static_cast<std::size_t>(done * channels_));
  // samples was sized from the header's count; shrinking makes bytes(), which reports capacity,
  // match what is really held.
  sound->samples.shrink_to_fit();
  return sound;
}

}  // namespace platform::bass
