// The audio world: the OpenAL back-end's handle on OpenAL Soft. One output
// device with one context, its listener, and the audio sources played through
// it. Sources and the listener keep their settings here and send them to
// OpenAL at the world's next update (or when a source is played).
//
// OpenAL sources and buffers are a limited device resource, so a source is
// freed when its owner lets it go (a sound frees its own when destroyed) and
// the update frees the sources of finished one-shot pool sounds. A source
// keeps the buffers of everything loaded into it, so a finished or stopped
// source replays all of it.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "dazuz/audio/openal/al.h"
#include "dazuz/audio/openal/loaders.h"
#include "dazuz/errors.h"

namespace dazuz::audio::openal {

// An error reported by OpenAL (or a device or context that cannot be made),
// with OpenAL's error code (0 when there is none).
class OpenALError : public dazuz::Error {
 public:
  OpenALError(int code, const std::string& what) : dazuz::Error(what), code_(code) {}
  int code() const noexcept { return code_; }

 private:
  int code_;
};

// A point or direction in OpenAL's coordinates (x right, y up, z backward).
using Vec3 = std::array<float, 3>;

class AudioWorld;

// One audio source. Its settings and the data queued on it reach OpenAL at the
// next update of the world that plays it.
class Source {
 public:
  Source();
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  float gain() const { return gain_; }
  void gain(float value);
  float pitch() const { return pitch_; }
  void pitch(float value);
  Vec3 position() const { return position_; }
  void position(Vec3 value);
  float rolloff_factor() const { return rolloff_factor_; }
  void rolloff_factor(float value);
  bool looping() const { return looping_; }
  void looping(bool value);
  // Positioned relative to the listener instead of in the world.
  bool relative() const { return relative_; }
  void relative(bool value);

  // Appends data to play after what the source already holds; never replaces.
  void queue(SoundData data);
  // Pieces queued and not yet uploaded to OpenAL.
  std::size_t pending() const { return pending_.size(); }

  // Freed by the world when finished (for one-shot pool sounds): the update
  // frees a source that has this set, is not looping and has stopped.
  bool release_when_finished() const { return release_when_finished_; }
  void release_when_finished(bool value) { release_when_finished_ = value; }

  // OpenAL's name for the source: 0 until first played and again once freed.
  ALuint al_name() const { return name_; }
  bool released() const { return released_; }
  // Tells this source from any other, for messages: "<audio source 7>".
  std::string text() const;

 private:
  friend class AudioWorld;

  std::size_t serial_;
  float gain_ = 1.0f;
  float pitch_ = 1.0f;
  Vec3 position_{0.0f, 0.0f, 0.0f};
  float rolloff_factor_ = 1.0f;
  bool looping_ = false;
  bool relative_ = false;
  bool changed_ = true;
  bool release_when_finished_ = false;
  std::deque<SoundData> pending_;
  std::vector<ALuint> buffers_;
  ALuint name_ = 0;
  bool released_ = false;
  AudioWorld* world_ = nullptr;
};

// The world's one listener. Settings reach OpenAL at the next update.
class Listener {
 public:
  Vec3 position() const { return position_; }
  void position(Vec3 value);
  // "at" vector, then "up" vector.
  std::array<float, 6> orientation() const { return orientation_; }
  void orientation(std::array<float, 6> value);

 private:
  friend class AudioWorld;
  Vec3 position_{0.0f, 0.0f, 0.0f};
  std::array<float, 6> orientation_{0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
  bool changed_ = true;
};

// What OpenAL says of a source.
enum class SourceState { unplayed, initial, playing, paused, stopped, released };

class AudioWorld {
 public:
  // Opens the default output device and creates a context on it
  // (OpenALError when either fails). Does not make it current: activate.
  AudioWorld();
  // Frees every source and buffer, the context and the device.
  ~AudioWorld();
  AudioWorld(const AudioWorld&) = delete;
  AudioWorld& operator=(const AudioWorld&) = delete;

  // Makes this world's context the current one.
  void activate();

  ALCdevice* device() const { return device_; }
  Listener& listener() { return listener_; }

  // The first play of a source creates its OpenAL source and counts it among
  // the world's sources. Sends its settings and uploads its queued data, then
  // starts it: a paused source continues, any other starts from the beginning
  // of all that is queued on it. A freed source is left alone.
  void play(const std::shared_ptr<Source>& source);
  // Stop or pause; a source the world never played (or has freed) is left
  // alone.
  void stop(Source& source);
  void pause(Source& source);
  // Sends the listener's changed settings, then for each source in the order
  // first played its changed settings and its queued data (new buffers join
  // the end of its queue; the play state is not changed), then frees finished
  // one-shot sources.
  void update();
  // Stops the source and frees its OpenAL source and buffers now.
  void release(Source& source);

  SourceState state(const Source& source);
  // The playing position in sample frames, from the start of the buffer queue.
  int sample_offset(const Source& source);
  // OpenAL sources the world holds at present.
  std::size_t live_sources() const { return sources_.size(); }
  bool has_extension(const char* name) const;

 private:
  void ensure_current();
  void send_settings(Source& source);
  void upload(Source& source);
  void free_source(Source& source);
  bool owns(const Source& source) const { return !source.released_ && source.world_ == this; }

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  Listener listener_;
  std::vector<std::shared_ptr<Source>> sources_;
};

namespace testing {
// Makes has_extension deny the named extension (empty: deny none), as a
// device without it would.
void hide_extension(const std::string& name);
}  // namespace testing

}  // namespace dazuz::audio::openal
