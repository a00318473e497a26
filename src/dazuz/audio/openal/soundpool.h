// The OpenAL sound pool: plays named sounds on new sources of the audio world,
// placed in one, two or three dimensions, moves and turns the world's one
// listener, pauses and resumes its sounds together, and chooses an HRTF on the
// output device (ALC_SOFT_HRTF). OpenAL places each source relative to the
// listener with its own distance attenuation; the pool computes no pan.
//
// Positions are taken in the engine's convention (x right, y forward, z up)
// and given to OpenAL as (x, z, -y): OpenAL's y points up and its -z is the
// listener's default facing.
//
// A one-shot sound's source is freed by the world's update once it has
// finished, and leaves the pool's sources then; looping sounds stay until the
// world ends.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dazuz/audio/openal/al.h"
#include "dazuz/audio/openal/world.h"
#include "dazuz/audio/soundpool.h"

namespace dazuz::audio::openal {

class SoundPool {
 public:
  // Takes the active back-end's world (RuntimeError before it is started) and
  // its listener, asks the device how many HRTFs it offers (none without the
  // ALC_SOFT_HRTF extension) and registers the pool in sound_pools.
  // max_distance is kept, not used.
  explicit SoundPool(float rolloff_factor = 0.5f, float max_distance = 10.0f);
  // Takes the pool out of sound_pools.
  ~SoundPool();
  SoundPool(const SoundPool&) = delete;
  SoundPool& operator=(const SoundPool&) = delete;

  // A sound heard without a position (listener-relative, at the listener).
  std::shared_ptr<Source> play_stationary(const std::string& soundfile, bool looping = false);
  // play_3d with y and z 0 (play_1d) or z 0 (play_2d), default pitch and volume.
  std::shared_ptr<Source> play_1d(const std::string& soundfile, float x, bool looping = false,
                                  float rolloff_factor = -1.0f);
  std::shared_ptr<Source> play_2d(const std::string& soundfile, float x, float y, bool looping = false,
                                  float rolloff_factor = -1.0f);
  // Plays soundfile at (x, y, z) with the pitch (1.0 normal), the volume as
  // the source's gain (1.0 full) and the rolloff factor (a negative one means
  // the pool's default_rolloff_factor). The sound is heard before it returns.
  // A name found nowhere gives a source that is not played and not kept. The
  // loaders' and OpenAL's errors propagate.
  std::shared_ptr<Source> play_3d(const std::string& soundfile, float x, float y, float z,
                                  bool looping = false, float pitch = 1.0f, float volume = 1.0f,
                                  float rolloff_factor = 0.5f);

  // The source's position becomes (x, z, -y) at the world's next update.
  void update_sound_position(Source& source, float x, float y, float z);

  void update_listener_1d(float x);
  void update_listener_2d(float x, float y);
  // Moves the listener to (x, z, -y) and turns it: direction in degrees from
  // +x towards +y (90 faces forward), zdirection lifting the gaze; then
  // updates the world.
  void update_listener_3d(float x, float y, float z, float direction = 90.0f, float zdirection = 0.0f);
  void update_audio_system();

  // The first live source this pool played from that name, or nothing.
  std::shared_ptr<Source> get_source_object(const std::string& soundfile);

  // Pause (resume) every source of the pool, then one world update. Resuming
  // restarts sounds that had stopped but are still held. OpenAL's errors
  // propagate.
  void pause_all();
  void resume_all();
  // Stops the source; any failure becomes SoundNotPlayingError.
  void stop(Source& source);

  // nothing: the device back to its own choice of HRTF; an index the
  // device offers: that HRTF, switched on; anything else does nothing, as does
  // every call on a device without ALC_SOFT_HRTF.
  void set_hrtf(std::optional<int> num);
  // Whether the device renders through an HRTF now; nothing for a state it
  // does not report; false on a device without ALC_SOFT_HRTF.
  std::optional<bool> is_hrtf_enabled();

  // The sources of sounds this pool played and the world still holds, in the
  // order played.
  std::vector<std::shared_ptr<Source>> sources;
  bool all_paused = false;
  float default_rolloff_factor;
  float max_distance;
  std::shared_ptr<AudioWorld> world;
  Listener* listener;
  // The HRTF queries' answers: the number of HRTFs the device offers (read
  // when the pool is built), the length of hrtf_select, and the HRTF state
  // read by the latest is_hrtf_enabled.
  struct HrtfBuffers {
    ALCint count = 0;
    ALCint select_length = 5;
    ALCint state = 0;
  } hrtf_buffers;
  // The attribute list that chooses an HRTF; its index (slot 3) is 1 until
  // set_hrtf sets it.
  std::array<ALCint, 5> hrtf_select;

 private:
  std::shared_ptr<Source> play(const std::string& soundfile, const std::shared_ptr<Source>& source,
                               bool looping);
  // Forgets the sources the world has freed.
  void forget_freed();
  bool hrtf_available() const;

  // The name each entry of sources was played from.
  std::vector<std::string> played_from_;
};

static_assert(dazuz::audio::SoundPool<SoundPool>);

}  // namespace dazuz::audio::openal
