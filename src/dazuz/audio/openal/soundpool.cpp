/*
 * Plays named sounds on fresh world sources, each marked to be freed once finished, and keeps two
 * parallel vectors, sources and played_from_, so a source can be found again by the name it was
 * played from. Every method that changes play state updates the world at once, and HRTF choice
 * goes through the device's ALC_SOFT_HRTF extension.
 */
#include "dazuz/audio/openal/soundpool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dazuz/audio/openal/al.h"
#include "dazuz/audio/openal/openal.h"

namespace dazuz::audio::openal {

namespace {

constexpr const char* kHrtfExtension = "ALC_SOFT_HRTF";

// Engine coordinates (x right, y forward, z up) to OpenAL's: for example (1, 2, 3) becomes (1, 3,
// -2).
Vec3 to_openal(float x, float y, float z) { return {x, z, -y}; }

float radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

}  // namespace

SoundPool::SoundPool(float rolloff_factor, float max_distance)
    : default_rolloff_factor(rolloff_factor),
      max_distance(max_distance),
      world(active_world()),
      listener(&world->listener()),
      hrtf_select{ALC_HRTF_SOFT, ALC_TRUE, ALC_HRTF_ID_SOFT, 1, 0} {
  // Without the extension the count stays 0, so set_hrtf then accepts no index.
  if (hrtf_available()) alcGetIntegerv(world->device(), ALC_NUM_HRTF_SPECIFIERS_SOFT, 1, &hrtf_buffers.count);
  // The destructor erases every entry equal to this pointer.
  sound_pools.push_back(this);
}

SoundPool::~SoundPool() { std::erase(sound_pools, this); }

bool SoundPool::hrtf_available() const { return world->has_extension(kHrtfExtension); }

// Compacts both vectors in one pass, keeping their order and pairing: [A freed, B, C freed, D]
// becomes [B, D].
void SoundPool::forget_freed() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (sources[i]->released()) continue;
    if (kept != i) {
      sources[kept] = std::move(sources[i]);
      played_from_[kept] = std::move(played_from_[i]);
    }
    ++kept;
  }
  sources.resize(kept);
  played_from_.resize(kept);
}

std::shared_ptr<Source> SoundPool::play(const std::string& soundfile, const std::shared_ptr<Source>& source,
                                        bool looping) {
  auto data = _get_audio_data(soundfile);
  if (!data) return source;
  source->queue(std::move(*data));
  source->looping(looping);
  // Lets the world's update free the source once it has stopped, unless it loops.
  source->release_when_finished(true);
  world->play(source);
  world->update();
  // Runs after the update, so sources that update just freed leave before the new one is appended.
  forget_freed();
  sources.push_back(source);
  played_from_.push_back(soundfile);
  return source;
}

std::shared_ptr<Source> SoundPool::play_stationary(const std::string& soundfile, bool looping) {
  auto source = std::make_shared<Source>();
  source->relative(true);
  return play(soundfile, source, looping);
}

std::shared_ptr<Source> SoundPool::play_1d(const std::string& soundfile, float x, bool looping,
                                           float rolloff_factor) {
  return play_3d(soundfile, x, 0.0f, 0.0f, looping, 1.0f, 1.0f, rolloff_factor);
}

std::shared_ptr<Source> SoundPool::play_2d(const std::string& soundfile, float x, float y, bool looping,
                                           float rolloff_factor) {
  return play_3d(soundfile, x, y, 0.0f, looping, 1.0f, 1.0f, rolloff_factor);
}

std::shared_ptr<Source> SoundPool::play_3d(const std::string& soundfile, float x, float y, float z, bool looping,
                                           float pitch, float volume, float rolloff_factor) {
  auto source = std::make_shared<Source>();
  source->pitch(pitch);
  source->gain(volume);
  source->position(to_openal(x, y, z));
  // play_1d and play_2d pass -1, so they get the pool's default; play_3d's own default of 0.5 is
  // used as given.
  source->rolloff_factor(rolloff_factor < 0.0f ? default_rolloff_factor : rolloff_factor);
  return play(soundfile, source, looping);
}

void SoundPool::update_sound_position(Source& source, float x, float y, float z) {
  source.position(to_openal(x, y, z));
}

void SoundPool::update_listener_1d(float x) { update_listener_3d(x, 0.0f, 0.0f); }

void SoundPool::update_listener_2d(float x, float y) { update_listener_3d(x, y, 0.0f); }

void SoundPool::update_listener_3d(float x, float y, float z, float direction, float zdirection) {
  listener->position(to_openal(x, y, z));
  const float d = radians(direction);
  const float e = radians(zdirection);
  // The at vector is (cos d, sin e, -sin d) with up +y: direction 90 and zdirection 0 give (0, 0,
  // -1), OpenAL's forward.
  listener->orientation({std::cos(d), std::sin(e), -std::sin(d), 0.0f, 1.0f, 0.0f});
  world->update();
}

void SoundPool::update_audio_system() { world->update(); }

std::shared_ptr<Source> SoundPool::get_source_object(const std::string& soundfile) {
  for (std::size_t i = 0; i < sources.size(); ++i) {
    // Entries can be freed but not yet forgotten, because forget_freed runs only on play,
    // pause_all and resume_all.
    if (played_from_[i] == soundfile && !sources[i]->released()) return sources[i];
  }
  return nullptr;
}

void SoundPool::pause_all() {
  for (auto& source : sources) world->pause(*source);
  world->update();
  forget_freed();
  all_paused = true;
}

void SoundPool::resume_all() {
  // world->play restarts a stopped source that is still held and skips freed ones.
  for (auto& source : sources) world->play(source);
  world->update();
  forget_freed();
  all_paused = false;
}

void SoundPool::stop(Source& source) {
  as_playing(source, [&] { world->stop(source); });
}

void SoundPool::set_hrtf(std::optional<int> num) {
  if (!hrtf_available()) return;
  // The reset function is looked up from the device at each call; if the device lacks it, the HRTF
  // is left unchanged.
  auto reset = reinterpret_cast<LPALCRESETDEVICESOFT>(alcGetProcAddress(world->device(), "alcResetDeviceSOFT"));
  if (reset == nullptr) return;
  if (!num) {
    // A reset without attributes would keep the HRTF asked for before: ask
    // for the device's own choice instead.
    const ALCint device_default[] = {ALC_HRTF_SOFT, ALC_DONT_CARE_SOFT, 0};
    reset(world->device(), device_default);
  } else if (*num >= 0 && *num < hrtf_buffers.count) {
    hrtf_select[3] = *num;
    reset(world->device(), hrtf_select.data());
  }
}

std::optional<bool> SoundPool::is_hrtf_enabled() {
  if (!hrtf_available()) return false;
  // The raw state is also kept in hrtf_buffers.state.
  alcGetIntegerv(world->device(), ALC_HRTF_SOFT, 1, &hrtf_buffers.state);
  switch (hrtf_buffers.state) {
    case ALC_HRTF_DISABLED_SOFT:
    case ALC_HRTF_DENIED_SOFT:
    case ALC_HRTF_UNSUPPORTED_FORMAT_SOFT:
      return false;
    case ALC_HRTF_ENABLED_SOFT:
    case ALC_HRTF_REQUIRED_SOFT:
    case ALC_HRTF_HEADPHONES_DETECTED_SOFT:
      return true;
    default:
      return std::nullopt;
  }
}

}  // namespace dazuz::audio::openal
