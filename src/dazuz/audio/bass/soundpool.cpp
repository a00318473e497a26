/*
 * Keeps a list of shared SoundPoolItems, each a Sound with its place, reach box, start values and
 * flags. play builds an item and loads and places it, or stores a looping one that is out of reach
 * without loading it, then appends it. Listener updates and per-item updates run
 * SoundPoolItem::update, which loads or closes a looping item's stream as the listener crosses
 * max_distance and re-places the rest. Per-item updates use the last stored listener. clean_unused
 * drops finished one-shot items.
 */
#include "dazuz/audio/bass/soundpool.h"

#include <cmath>
#include <exception>
#include <numbers>

#include "dazuz/audio/bass/sound_positioning.h"

namespace dazuz::audio::bass::soundpool {

namespace sp = sound_positioning;

namespace {

// Rotations reach the pool in degrees; update converts them here before positioning, which works
// in radians.
double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The source coordinate on one axis: the box edge nearest the listener, or
// the listener's own coordinate inside the box (the low edge is tested first).
double nearest(double listener, double low, double high) {
  // For example, with a box of 8..13, a listener at 5 gives 8, one at 15 gives 13 and one at 10
  // gives 10.
  if (listener < low) return low;
  if (listener > high) return high;
  return listener;
}

}  // namespace

// ---------------------------------------------------------------------------
// SoundPoolItem

SoundPoolItem::SoundPoolItem(Settings s)
    : filename(std::move(s.filename)),
      x(s.x),
      y(s.y),
      z(s.z),
      looping(s.looping),
      pan_step(s.pan_step),
      volume_step(s.volume_step),
      behind_pitch_decrease(s.behind_pitch_decrease),
      start_pan(s.start_pan),
      start_volume(s.start_volume),
      start_pitch(s.start_pitch),
      start_offset(s.start_offset),
      upper_range(s.upper_range),
      lower_range(s.lower_range),
      left_range(s.left_range),
      right_range(s.right_range),
      backward_range(s.backward_range),
      forward_range(s.forward_range),
      is_3d(s.is_3d),
      stationary(s.stationary),
      persistent(s.persistent),
      paused(s.paused) {}

// Assigning a default item destroys the held Sound, which frees its stream, and returns every
// field to its default in one step.
void SoundPoolItem::reset() { *this = SoundPoolItem(); }

double SoundPoolItem::get_total_distance(double listener_x, double listener_y, double listener_z) const {
  // A stationary item always counts as within reach.
  if (stationary) return 0;
  double delta_left = x - left_range, delta_right = x + right_range;
  if (!is_3d) {
    // Without is_3d, only x counts. For example, x 10 with left 2 and right 3 makes the box 8..13,
    // so a listener at 5 is 3 away and one at 9 is 0 away.
    if (delta_left <= listener_x && listener_x <= delta_right) return 0;
    double distance = 0;
    if (listener_x < delta_left) distance = delta_left - listener_x;
    if (listener_x > delta_right) distance = listener_x - delta_right;
    return distance;
  }
  double true_x = nearest(listener_x, delta_left, delta_right);
  double true_y = nearest(listener_y, y - backward_range, y + forward_range);
  double true_z = nearest(listener_z, z - lower_range, z + upper_range);
  // The distance runs to the nearest point of the box and is summed per axis, not taken in a
  // straight line. For example, a box point (8, 0, 0) seen from a listener at (5, 4, 0) is 3 + 4 =
  // 7 away.
  return std::fabs(listener_x - true_x) + std::fabs(listener_y - true_y) + std::fabs(listener_z - true_z);
}

void SoundPoolItem::update_listener_position(double listener_x, double listener_y, double listener_z,
                                             double rotation) {
  // There is nothing to place without a stream, and stationary items keep their start values.
  if (!handle.handle || stationary) return;
  double delta_left = x - left_range, delta_right = x + right_range;
  if (!is_3d) {
    auto place = [&](double source) {
      sp::position_sound_custom_1d(handle, listener_x, source, pan_step, volume_step, start_pan,
                                   start_volume);
    };
    // Inside the box the source is placed on the listener, so pan and volume return to their start
    // values.
    if (delta_left <= listener_x && listener_x <= delta_right) {
      place(listener_x);
      return;
    }
    // In an inverted box both hold, and the second decides.
    if (listener_x < delta_left) place(delta_left);
    if (listener_x > delta_right) place(delta_right);
    return;
  }
  // Items from play_2d also carry is_3d and take this path.
  sp::position_sound_custom_3d(handle, listener_x, listener_y, listener_z,
                               nearest(listener_x, delta_left, delta_right),
                               nearest(listener_y, y - backward_range, y + forward_range),
                               nearest(listener_z, z - lower_range, z + upper_range), rotation,
                               pan_step, volume_step, behind_pitch_decrease, start_pan, start_volume,
                               start_pitch);
}

void SoundPoolItem::seek_to_start_offset() {
  // Offsets are byte positions. An offset of 0, a negative one, NaN, or one past the stream's
  // length is skipped.
  if (!(start_offset > 0) || !handle.handle) return;
  auto offset = static_cast<platform::bass::QWORD>(start_offset);
  if (offset <= handle.handle->length()) handle.handle->set_position(offset);
}

void SoundPoolItem::update(double listener_x, double listener_y, double listener_z, double rotation,
                           double max_distance) {
  // Only looping items under a positive max_distance are loaded and unloaded by reach; all others
  // are only re-placed.
  if (max_distance > 0 && looping) {
    double total_distance = get_total_distance(listener_x, listener_y, listener_z);
    if (total_distance > max_distance && handle.handle) {
      // Closing frees the stream but keeps the item, so it reloads when the listener comes back
      // within reach.
      handle.close();
      return;
    }
    if (total_distance <= max_distance && !handle.handle) {
      try {
        handle.load(filename);
        if (!handle.is_active()) {
          // A load that answers false resets the item. A thrown error, caught below, leaves the
          // item for a later try.
          reset();
          return;
        }
      } catch (const std::exception&) {
        return;  // tried again at the next update within reach
      }
      // The seek and the placing come before play_looped, so the first samples heard already have
      // both. A paused item is loaded and placed but left silent.
      seek_to_start_offset();
      update_listener_position(listener_x, listener_y, listener_z, radians(rotation));
      if (!paused) handle.play_looped();
      return;
    }
  }
  update_listener_position(listener_x, listener_y, listener_z, radians(rotation));
}

// ---------------------------------------------------------------------------
// SoundPool

SoundPool::SoundPool(double max_distance_, double pan_step_, double volume_step_,
                     double behind_pitch_decrease_)
    : max_distance(max_distance_),
      pan_step(pan_step_),
      volume_step(volume_step_),
      behind_pitch_decrease(behind_pitch_decrease_) {}

void SoundPool::store_listener(Kind kind, double listener_x, double listener_y, double listener_z,
                               double rotation) {
  // Only the axes the kind uses are stored, so a 1D play keeps the y, z and rotation from earlier
  // calls.
  last_listener_x = listener_x;
  if (kind == Kind::OneD) return;
  last_listener_y = listener_y;
  if (kind == Kind::TwoD) return;
  last_listener_z = listener_z;
  last_rotation = rotation;
}

void SoundPool::restart(SoundPoolItem& s) {
  // restart does not seek. After pause_sound, whose Sound::stop rewinds, this starts the stream
  // from its beginning.
  if (s.looping) s.handle.play_looped();
  else s.handle.play();
}

PlayResult SoundPool::play(Kind kind, SoundPoolItem::Settings settings, double listener_x,
                           double listener_y, double listener_z, double rotation) {
  // clean_frequency counts plays down. Once it is at 0 or below, every play cleans until a clean
  // drops an item and sets it back to 3. Counting from 3, the third play cleans.
  if (--clean_frequency <= 0) clean_unused();
  auto item = std::make_shared<SoundPoolItem>(std::move(settings));
  // Only 3D plays pass a rotation to the first update, still in degrees, since update converts it.
  double turn = kind == Kind::ThreeD ? rotation : 0;

  // Stationary items skip the reach test. A one-shot item out of reach answers a null item with
  // -2, while a looping one joins the pool unloaded.
  if (kind != Kind::Stationary && max_distance > 0 &&
      item->get_total_distance(listener_x, listener_y, listener_z) > max_distance) {
    if (!item->looping) {
      item->reset();
      return {nullptr, -2};
    }
    // Waits out of reach: its updates load and start it when the listener comes near.
    store_listener(kind, listener_x, listener_y, listener_z, rotation);
    // Out of reach and with no stream, this update loads nothing and places nothing.
    item->update(listener_x, listener_y, listener_z, turn, max_distance);
    items.push_back(item);
    return {item};
  }

  try {
    // Only thrown errors give -1. A load that answers false still goes on to restart and into the
    // pool, with no stream.
    item->handle.load(item->filename);
  } catch (const std::exception&) {
    item->reset();
    return {nullptr, -1};
  }
  item->seek_to_start_offset();

  Sound& sound = item->handle;
  if (kind == Kind::Stationary) {
    // A stationary item gets its start values once, directly. Pan is set only when it is not 0 and
    // volume only when it is below 0 dB; pitch is always set.
    if (item->start_pan != 0.0) sound.pan(item->start_pan);
    if (item->start_volume < 0.0) sound.volume(item->start_volume);
    sound.pitch(item->start_pitch);
  } else {
    // 1D placing never sets pitch, so start_pitch is applied here once. 2D and 3D items take pitch
    // from the placing.
    if (kind == Kind::OneD) sound.pitch(item->start_pitch);
    store_listener(kind, listener_x, listener_y, listener_z, rotation);
    item->update(listener_x, listener_y, listener_z, turn, max_distance);
  }
  restart(*item);
  items.push_back(item);
  return {item};
}

PlayResult SoundPool::play_stationary(const std::string& filename, bool looping, bool persistent) {
  return play_stationary_extended(filename, looping, 0, 0, 0, 100, persistent);
}

PlayResult SoundPool::play_stationary_extended(const std::string& filename, bool looping, double offset,
                                               double start_pan, double start_volume,
                                               double start_pitch, bool persistent) {
  // Stationary items have no listener position; the zeros only fill the call.
  return play(Kind::Stationary,
              {.filename = filename, .looping = looping, .start_pan = start_pan,
               .start_volume = start_volume, .start_pitch = start_pitch, .start_offset = offset,
               .stationary = true, .persistent = persistent},
              0, 0, 0, 0);
}

PlayResult SoundPool::play_1d(const std::string& filename, double listener_x, double sound_x,
                              bool looping, bool persistent) {
  return play_extended_1d(filename, listener_x, sound_x, 0, 0, looping, 0, 0, 0, 100, persistent);
}

PlayResult SoundPool::play_extended_1d(const std::string& filename, double listener_x, double sound_x,
                                       double left_range, double right_range, bool looping,
                                       double offset, double start_pan, double start_volume,
                                       double start_pitch, bool persistent) {
  // The pool's pan_step and volume_step are copied into each item at play.
  return play(Kind::OneD,
              {.filename = filename, .x = sound_x, .looping = looping, .pan_step = pan_step,
               .volume_step = volume_step, .behind_pitch_decrease = 0.0, .start_pan = start_pan,
               .start_volume = start_volume, .start_pitch = start_pitch, .start_offset = offset,
               .left_range = left_range, .right_range = right_range, .persistent = persistent},
              listener_x, 0, 0, 0);
}

PlayResult SoundPool::play_2d(const std::string& filename, double listener_x, double listener_y,
                              double sound_x, double sound_y, bool looping, bool persistent) {
  return play_extended_2d(filename, listener_x, listener_y, sound_x, sound_y, 0, 0, 0, 0, looping, 0,
                          0, 0, 100, persistent);
}

PlayResult SoundPool::play_extended_2d(const std::string& filename, double listener_x,
                                       double listener_y, double sound_x, double sound_y,
                                       double left_range, double right_range, double backward_range,
                                       double forward_range, bool looping, double offset,
                                       double start_pan, double start_volume, double start_pitch,
                                       bool persistent) {
  // 2D items are flagged is_3d and placed by the 3D routine, with the listener's z given as 0.
  return play(Kind::TwoD,
              {.filename = filename, .x = sound_x, .y = sound_y, .looping = looping,
               .pan_step = pan_step, .volume_step = volume_step,
               .behind_pitch_decrease = behind_pitch_decrease, .start_pan = start_pan,
               .start_volume = start_volume, .start_pitch = start_pitch, .start_offset = offset,
               .left_range = left_range, .right_range = right_range,
               .backward_range = backward_range, .forward_range = forward_range, .is_3d = true,
               .persistent = persistent},
              listener_x, listener_y, 0, 0);
}

PlayResult SoundPool::play_3d(const std::string& filename, double listener_x, double listener_y,
                              double listener_z, double sound_x, double sound_y, double sound_z,
                              double rotation, bool looping, bool persistent) {
  return play_extended_3d(filename, listener_x, listener_y, listener_z, sound_x, sound_y, sound_z,
                          rotation, 0, 0, 0, 0, 0, 0, looping, 0, 0, 0, 100, persistent);
}

PlayResult SoundPool::play_extended_3d(const std::string& filename, double listener_x,
                                       double listener_y, double listener_z, double sound_x,
                                       double sound_y, double sound_z, double rotation,
                                       double left_range, double right_range, double backward_range,
                                       double forward_range, double upper_range, double lower_range,
                                       bool looping, double offset, double start_pan,
                                       double start_volume, double start_pitch, bool persistent) {
  return play(Kind::ThreeD,
              {.filename = filename, .x = sound_x, .y = sound_y, .z = sound_z, .looping = looping,
               .pan_step = pan_step, .volume_step = volume_step,
               .behind_pitch_decrease = behind_pitch_decrease, .start_pan = start_pan,
               .start_volume = start_volume, .start_pitch = start_pitch, .start_offset = offset,
               .upper_range = upper_range, .lower_range = lower_range, .left_range = left_range,
               .right_range = right_range, .backward_range = backward_range,
               .forward_range = forward_range, .is_3d = true, .persistent = persistent},
              listener_x, listener_y, listener_z, rotation);
}

bool SoundPool::sound_is_active(SoundPoolItem& s) {
  // A looping item counts as active even without a stream, since it may be waiting out of reach.
  if (s.looping) return true;
  return s.handle.handle && s.handle.handle->is_playing();
}

bool SoundPool::sound_is_playing(SoundPoolItem& s) {
  if (!sound_is_active(s)) return false;
  return s.handle.handle && s.handle.handle->is_playing();
}

bool SoundPool::pause_sound(SoundPoolItem& s) {
  if (!sound_is_active(s) || s.paused) return false;
  s.paused = true;
  // Pausing stops and rewinds the stream but keeps it loaded. The paused flag also stops update
  // from starting the item when it reloads.
  if (s.handle.handle && s.handle.handle->is_playing()) s.handle.stop();
  return true;
}

bool SoundPool::resume_sound(SoundPoolItem& s) {
  if (!s.paused) return false;
  s.paused = false;
  // Reach is tested against the last stored listener. An item out of reach has its stream closed,
  // and only a looping item is later reloaded by an update within reach.
  if (max_distance > 0 &&
      s.get_total_distance(last_listener_x, last_listener_y, last_listener_z) > max_distance) {
    s.handle.close();
    return true;
  }
  s.update(last_listener_x, last_listener_y, last_listener_z, last_rotation, max_distance);
  // update may already have loaded and started a looping item, so restart runs only for a held
  // stream that is still silent.
  if (s.handle.handle && !s.handle.handle->is_playing()) restart(s);
  return true;
}

void SoundPool::pause_all() {
  for (auto& item : items) {
    // Only items that are sounding get paused; items already paused, or waiting unloaded, are left
    // as they are.
    if (sound_is_playing(*item)) pause_sound(*item);
  }
}

void SoundPool::resume_all() {
  for (auto& item : items) {
    // Only items holding a stream are resumed, so a paused item whose stream was closed keeps its
    // paused flag.
    if (item->handle.handle) resume_sound(*item);
  }
}

void SoundPool::destroy_all() {
  // Items are reset but stay in the list; clean_unused later drops those it finds finished.
  for (auto& item : items) item->reset();
}

// 1D and 2D listener updates pass zeros for the unused axes and for rotation, and these overwrite
// the stored values.
void SoundPool::update_listener_1d(double listener_x) { update_listener_3d(listener_x, 0, 0, 0); }

void SoundPool::update_listener_2d(double listener_x, double listener_y) {
  update_listener_3d(listener_x, listener_y, 0, 0);
}

void SoundPool::update_listener_3d(double listener_x, double listener_y, double listener_z,
                                   double rotation) {
  // With no items nothing is stored, so the last listener position stays as it was.
  if (items.empty()) return;
  last_listener_x = listener_x;
  last_listener_y = listener_y;
  last_listener_z = listener_z;
  last_rotation = rotation;
  // Every item re-checks its reach and placing, with rotation given in degrees.
  for (auto& item : items) item->update(listener_x, listener_y, listener_z, rotation, max_distance);
}

bool SoundPool::update_sound_1d(SoundPoolItem& s, double x) { return update_sound_3d(s, x, 0, 0); }

bool SoundPool::update_sound_2d(SoundPoolItem& s, double x, double y) {
  return update_sound_3d(s, x, y, 0);
}

bool SoundPool::update_sound_3d(SoundPoolItem& s, double x, double y, double z) {
  s.x = x;
  s.y = y;
  s.z = z;
  // The item is re-placed against the last listener stored by play or by a listener update.
  s.update(last_listener_x, last_listener_y, last_listener_z, last_rotation, max_distance);
  return true;
}

bool SoundPool::update_sound_start_values(SoundPoolItem& s, double start_pan, double start_volume,
                                          double start_pitch) {
  s.start_pan = start_pan;
  s.start_volume = start_volume;
  s.start_pitch = start_pitch;
  s.update(last_listener_x, last_listener_y, last_listener_z, last_rotation, max_distance);
  // update does not place stationary items, so they get the new start values directly. A non-3D
  // item gets its pitch here, since 1D placing leaves pitch alone.
  if (s.stationary) {
    s.handle.pan(start_pan);
    s.handle.volume(start_volume);
    s.handle.pitch(start_pitch);
  } else if (!s.is_3d && s.handle.pitch() != start_pitch) {
    s.handle.pitch(start_pitch);
  }
  return true;
}

bool SoundPool::update_sound_range_1d(SoundPoolItem& s, double left_range, double right_range) {
  return update_sound_range_3d(s, left_range, right_range, 0, 0, 0, 0, 0);
}

bool SoundPool::update_sound_range_2d(SoundPoolItem& s, double left_range, double right_range,
                                      double backward_range, double forward_range, double rotation) {
  return update_sound_range_3d(s, left_range, right_range, backward_range, forward_range, 0, 0,
                               rotation);
}

bool SoundPool::update_sound_range_3d(SoundPoolItem& s, double left_range, double right_range,
                                      double backward_range, double forward_range,
                                      double lower_range, double upper_range, double rotation) {
  s.left_range = left_range;
  s.right_range = right_range;
  s.backward_range = backward_range;
  s.forward_range = forward_range;
  s.lower_range = lower_range;
  s.upper_range = upper_range;
  // This rotation is used for this one update; last_rotation is left unchanged.
  s.update(last_listener_x, last_listener_y, last_listener_z, rotation, max_distance);
  return true;
}

bool SoundPool::destroy_sound(SoundPoolItem& s) {
  // The item is reset, not removed, and a later clean drops it from items.
  s.reset();
  return true;
}

void SoundPool::clean_unused() {
  if (items.empty()) return;
  // One pass building the kept list: each item is looked at exactly once, in
  // order, and a failure part-way leaves items as they were.
  std::vector<std::shared_ptr<SoundPoolItem>> kept;
  kept.reserve(items.size());
  for (auto& item : items) {
    FileStream* stream = item->handle.handle.get();
    // An item counts as finished when it holds no stream, or when its stream is silent and it is
    // not paused, so paused items are kept.
    bool finished = !stream || (!stream->is_playing() && !item->paused);
    // Looping and persistent items are always kept.
    if (item->looping || item->persistent || !finished) {
      kept.push_back(item);
    } else {
      // Each drop resets the countdown in play, so a pool that keeps finishing sounds cleans on
      // every third play.
      clean_frequency = 3;
    }
  }
  // Items are shared pointers, so a dropped item lives on wherever else it is held.
  items = std::move(kept);
}

void SoundPool::update_audio_system() { clean_unused(); }

std::shared_ptr<SoundPoolItem> SoundPool::get_source_object(const std::string& filename) {
  for (auto& item : items) {
    // The first match in list order is returned.
    if (item->filename == filename) return item;
  }
  return nullptr;
}

}  // namespace dazuz::audio::bass::soundpool
