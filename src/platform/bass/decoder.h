// Decoding of the layer's streams with libsndfile, from a file or from bytes
// in memory, into interleaved float frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::bass {

// A sound decoded whole: interleaved float frames at the file's own rate.
// Short sounds are played from one of these, which several streams may share.
struct DecodedSound {
  int channels = 0;
  int rate = 0;
  std::vector<float> samples;

  std::int64_t frames() const { return static_cast<std::int64_t>(samples.size()) / channels; }
  // Bytes held (the samples' storage).
  std::size_t bytes() const { return samples.capacity() * sizeof(float); }
};

class Decoder {
 public:
  // Opens `length` bytes of the file at `path` from `offset` (length 0: to the
  // end). On failure answers nullptr and sets `error` to a BASS error code.
  static std::unique_ptr<Decoder> open_file(const std::string& path, std::uint64_t offset,
                                            std::uint64_t length, int& error);
  // Reads the whole sound file in `length` bytes at `data`, which the caller
  // keeps alive and unchanged for the decoder's life.
  static std::unique_ptr<Decoder> open_memory(const void* data, std::uint64_t length,
                                              int& error);

  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  int channels() const { return channels_; }
  int rate() const { return rate_; }
  // Frames in the file as its header tells them, or counted by decoding.
  std::int64_t frames() const { return frames_; }

  // Reads up to `frames` frames at the cursor into `out` (channels() floats a
  // frame); answers the frames read: fewer at the end or on damaged data.
  std::int64_t read(float* out, std::int64_t frames);
  // Moves the cursor to `frame`; false when the file cannot seek there.
  bool seek(std::int64_t frame);

  // Whether the whole sound fits this many decoded samples (channels x
  // frames): such a sound is decoded whole when its stream is made.
  static constexpr std::int64_t kShortSamples = std::int64_t{1} << 18;
  bool is_short() const { return frames_ * channels_ <= kShortSamples; }
  // Decodes a freshly opened sound from its start to the end its header
  // gives, or to where damaged data ends first.
  std::shared_ptr<DecodedSound> decode_whole();

  struct Source;  // where the encoded bytes come from (libsndfile's virtual I/O)

 private:
  explicit Decoder(std::unique_ptr<Source> source);
  static std::unique_ptr<Decoder> open(std::unique_ptr<Source> source, int& error);

  std::unique_ptr<Source> source_;
  void* file_ = nullptr;  // SNDFILE*
  int channels_ = 0;
  int rate_ = 0;
  std::int64_t frames_ = 0;
};

}  // namespace platform::bass
