// The layer's software mixer: the table of streams, what the device asks for
// output, and how the device tells it which output is current.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace platform::bass {
class Channel;

// Sets the calling thread's error code (BASS_ErrorGetCode). Kept with the
// device half; the stream half reports through it too.
void set_error_code(int code);
}

namespace platform::bass::mixer {

// Device numbers as the device layer reports them.
inline constexpr int kNoDevice = -1;  // nothing initialised
inline constexpr int kNoSound = 0;    // "no sound": no output, streams follow the clock
inline constexpr int kOutput = 1;     // SDL 2's default output

// The output limiter on the summed mix. Where several loud sounds meet, a
// hard clip at full scale is heard as crackle; instead the mix leaves
// kLookAheadFrames late, so the gain can be turned down smoothly before a
// peak arrives. A mix whose peaks stay at or under kThreshold passes
// unchanged (only delayed); a louder passage is brought down to kThreshold,
// the gain is held for kHoldFrames (up to kBlockFrames more) after the peak,
// so low tones are not distorted by a gain that follows each wave, and then
// returns to unity, 99% of the way within kReleaseSeconds. Both channels
// share one gain, so the stereo image stays. Whatever the mix holds, what
// leaves is finite and at most kThreshold (with the gain's rounding, far
// under full scale): a sample that is not a finite number (a damaged float
// file, a sum beyond the float range) is taken as silence, and one beyond
// kCeiling as kCeiling. One instance per output.
class Limiter {
 public:
  static constexpr float kThreshold = 0.89125094f;  // -1 dBFS
  static constexpr int kLookAheadFrames = 64;       // 1.45 ms at 44100 Hz: the attack
  static constexpr int kHoldFrames = 441;           // 10 ms
  static constexpr int kBlockFrames = 64;           // the hold's grain
  static constexpr double kReleaseSeconds = 0.08;
  static constexpr float kCeiling = 64.0f;          // +36 dBFS: far past any mix of sounds

  Limiter() { reset(); }
  // Back to unity gain with an empty (silent) delay.
  void reset();
  // Limits interleaved stereo float frames in place.
  void process(float* interleaved_stereo, int frames);
  // The gain applied to the last frame processed (1 when not limiting).
  float gain() const { return last_gain_; }

 private:
  // The highest peak (at least kThreshold) is kept per block of frames: the
  // highest of the current block so far and of the kBlocks blocks before it
  // covers the look-ahead and the hold.
  static constexpr int kBlocks = (kLookAheadFrames + kHoldFrames + kBlockFrames - 1) / kBlockFrames;
  static_assert((kLookAheadFrames & (kLookAheadFrames - 1)) == 0);
  static_assert(kBlockFrames == kLookAheadFrames);  // blocks line up with the delay and the ramp

  void limit_block(float* out, int frames);
  void delay_only(float* out, int frames);

  // Frame k's slot in the delay and the ramp is k % kLookAheadFrames: the
  // delay holds the mix's last kLookAheadFrames frames.
  float delay_[2 * kLookAheadFrames];
  std::int64_t frame_ = 0;             // frames processed
  float block_peak_ = kThreshold;      // the current block's so far
  float block_history_[kBlocks];       // the blocks before, oldest first
  float history_peak_ = kThreshold;    // the highest of those
  float envelope_ = 1.0f;              // the held gain with its release
  // The envelope's last kLookAheadFrames values: the gain is their mean,
  // which ramps down over the look-ahead.
  float ramp_[kLookAheadFrames];
  std::int64_t unity_frames_ = kLookAheadFrames;  // frames since the envelope was last below 1
  float last_gain_ = 1.0f;
  float release_step_;
};

// Fills `frames` frames of interleaved stereo float samples at 44100 Hz with
// the mix of every playing stream, through the output limiter (so finite,
// never beyond -1..1, and Limiter::kLookAheadFrames late), and advances them.
// Called from the output's audio thread (tests and benchmarks call it
// directly on device 0); locks internally.
void render(float* interleaved_stereo, int frames);

// Device 0 heard: while a file is named, device 0 mixes its streams as the
// clock moves (when the next stream call catches them up), through the
// limiter as an output would, and appends the frames to the file as raw
// 32-bit float stereo at 44100 Hz, the way SDL's disk driver writes. An
// empty name catches up once more and closes the file. False when the file
// cannot be opened.
bool record_silent_device(const std::string& path);

// Which device is current. Called by the device layer on init (before the
// output opens: the mixer's state, made on first use, outlives the output's
// audio thread at exit) and on free; leaving a device frees every stream.
void set_device(int device);
int device();

// The stream calls' access to the table. A Session holds the mixer's lock
// (shared with the audio thread) for its life; on device 0 with the output
// started it has first advanced every playing stream to platform::now().
class Session {
 public:
  Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The current device (mixer::device() would wait on the session's own lock).
  int device() const;
  // Whether the output was started when the session began.
  bool started() const { return started_; }
  // The stream of `handle`, or nullptr.
  Channel* find(std::uint32_t handle);
  // Takes the channel in and answers its new handle (never 0).
  std::uint32_t add(std::unique_ptr<Channel> channel);
  // Takes the channel out (nullptr when there is none); the caller destroys
  // it after the session ends.
  std::unique_ptr<Channel> remove(std::uint32_t handle);

 private:
  bool started_;
  std::unique_lock<std::mutex> lock_;
};

// Inspection for tests and benchmarks.
std::size_t stream_count();
// Bytes of decoded audio the stream holds (0 for no such stream).
std::size_t decoded_bytes(std::uint32_t handle);

}  // namespace platform::bass::mixer
