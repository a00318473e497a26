// Decoding of the layer's streams with libsndfile, from a file or from bytes
// in memory, into interleaved float frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform::bass {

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
