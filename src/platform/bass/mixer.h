// The layer's software mixer: the table of streams, what the device asks for
// output, and how the device tells it which output is current.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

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

// Fills `frames` frames of interleaved stereo float samples at 44100 Hz with
// the mix of every playing stream (clipped to -1..1), and advances them.
// Called from the output's audio thread (tests and benchmarks call it
// directly on device 0); locks internally.
void render(float* interleaved_stereo, int frames);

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
