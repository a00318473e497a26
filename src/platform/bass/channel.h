// One stream of the layer as the mixer plays it: a short sound decoded whole
// (possibly shared with other streams of the same sound), or a long one's
// decoder with a bounded window of decoded audio; its play state, position
// and attributes, and the mixing of its frames into the output
// (linear-interpolation resampling, linear volume, balance pan, looping).
//
// Not thread-safe by itself: the mixer's lock guards every channel.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bass/decoder.h"

namespace platform::bass {

// The mixer's output rate (frames per second).
inline constexpr int kMixRate = 44100;

class Channel {
 public:
  enum class State { Stopped, Playing, Paused };

  // A long sound plays through a window of this many frames, decoded as it
  // plays.
  static constexpr std::int64_t kWindowFrames = 8192;

  // A long sound, decoded as it plays.
  Channel(std::unique_ptr<Decoder> decoder, bool looping);
  // A sound decoded whole; nothing is decoded while it plays.
  Channel(std::shared_ptr<const DecodedSound> sound, bool looping);

  // Makes the first frames ready, so that starting the channel needs no
  // decoding. Called before the channel is shared with the audio thread.
  void prime();

  State state = State::Stopped;
  bool looping = false;
  // Attributes as set: freq 0 means the decoder's own rate.
  float freq = 0.0f;
  float volume = 1.0f;
  float pan = 0.0f;

  int channels() const { return channels_; }
  float own_rate() const { return static_cast<float>(rate_); }
  std::uint64_t length_bytes() const { return bytes(length_); }
  std::uint64_t position_bytes() const { return bytes(static_cast<std::int64_t>(pos_ >> 32)); }
  // False when `bytes` lies beyond the end.
  bool set_position_bytes(std::uint64_t bytes);

  // Starts (or continues); from the beginning when asked, or when at the end.
  void play(bool restart);

  // Adds `frames` stereo frames of this channel to `out` and advances; a
  // channel that reaches its end without looping stops there.
  void mix(float* out, int frames);
  // Advances by `seconds` of playback without producing output.
  void advance(double seconds);

  // Bytes of decoded audio this channel holds (a shared sound's included).
  std::size_t decoded_bytes() const {
    return sound_ ? sound_->bytes() : window_.capacity() * sizeof(float);
  }

 private:
  std::uint64_t bytes(std::int64_t frames) const {
    return static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(channels_) * 2;
  }
  double rate() const;
  // The decoded frames, from the window's first frame.
  const float* frames_data() const { return sound_ ? sound_->samples.data() : window_.data(); }
  std::uint64_t step() const;
  // Makes the window hold frame `i` and, unless it is the last, frame i+1.
  // False when `i` lies at or beyond the end (which a short read may move).
  bool ensure(std::int64_t i);
  void fill(std::int64_t frames);
  template <int C>
  void mix_frames(float* out, int frames);

  std::unique_ptr<Decoder> decoder_;          // a long sound
  std::shared_ptr<const DecodedSound> sound_;  // or a short one, whole
  int channels_;
  int rate_;
  std::int64_t length_;  // frames
  std::vector<float> window_;
  std::int64_t win_start_ = 0;  // first frame in the window
  std::int64_t win_len_ = 0;    // frames in the window
  std::int64_t cursor_ = 0;     // the decoder's next frame
  std::array<float, 2> head_{};  // frame 0, for interpolating across the loop
  std::uint64_t pos_ = 0;        // play position in frames, 32.32 fixed point
};

}  // namespace platform::bass
