/*
 * Implements one pool sound. The constructor loads the Sound, applies the start pitch, places it
 * once for the listener and optionally starts it. Later setters change only stored fields, which
 * take effect the next time update runs. update reduces the source box, axis by axis, to the point
 * nearest the listener and passes that point, with the item's steps and start values, to the
 * positioning function for its dimension. pause and resume keep their own paused flag beside the
 * stream's state, and the pool's cleaning reads that flag.
 */
#include "tools/sound_pool_item.h"

namespace tools {
namespace {

// The point of min..max nearest to the listener on one axis.
double nearest(double listener, double min, double max) {
  // Clamps to one axis of the box: with min 10 and max 20, a listener at 25 gives 20, at 5 gives
  // 10 and at 15 gives 15.
  if (listener > max) return max;
  if (listener < min) return min;
  return listener;
}

}  // namespace

sound_pool_item::sound_pool_item(const std::string& filename, long long id, double listener_x, double listener_y,
                                 double listener_z, double listener_angle, double minx, double maxx, double miny,
                                 double maxy, double minz, double maxz, int dimension, bool looping,
                                 bool persistent, double pan_step, double volume_step,
                                 double behind_pitch_decrease, double /*start_offset*/, double start_pan,
                                 double start_volume, double start_pitch, bool autoplay)
    : filename(filename),
      id(id),
      minx(minx),
      maxx(maxx),
      miny(miny),
      maxy(maxy),
      minz(minz),
      maxz(maxz),
      dimension(dimension),
      looping(looping),
      persistent(persistent),
      pan_step(pan_step),
      volume_step(volume_step),
      behind_pitch_decrease(behind_pitch_decrease),
      start_pan(start_pan),
      start_pitch(start_pitch),
      start_volume(start_volume) {
  handle.load(filename);  // a sound that does not load leaves the item silent
  // Pitch is set before update because the 1D positioning call takes no pitch, so a dimension 1
  // item still plays at start_pitch.
  handle.pitch(start_pitch);
  // Placing the sound before it is started means it begins with the listener's pan and volume
  // already applied.
  update(listener_x, listener_y, listener_z, listener_angle);
  if (autoplay) {
    if (looping) {
      handle.play_looped();
    } else {
      handle.play();
    }
  }
}

void sound_pool_item::update_sound(int new_dimension, double new_minx, double new_maxx, double new_miny,
                                   double new_maxy, double new_minz, double new_maxz) {
  dimension = new_dimension;
  minx = new_minx;
  maxx = new_maxx;
  miny = new_miny;
  maxy = new_maxy;
  minz = new_minz;
  maxz = new_maxz;
}

void sound_pool_item::update_start_values(double new_pan, double new_volume, double new_pitch) {
  start_pan = new_pan;
  start_volume = new_volume;
  start_pitch = new_pitch;
}

void sound_pool_item::update(double listener_x, double listener_y, double listener_z, double listener_angle) {
  const double source_x = nearest(listener_x, minx, maxx);
  const double source_y = nearest(listener_y, miny, maxy);
  const double source_z = nearest(listener_z, minz, maxz);
  // The dimension decides which clamped axes are used: 1 uses x only, 2 uses x and y, 3 uses all
  // three. Any other value leaves the sound as it is.
  switch (dimension) {
    case 1:
      position_sound_custom_1d(handle, listener_x, source_x, pan_step, volume_step, start_pan, start_volume);
      break;
    case 2:
      position_sound_custom_2d(handle, listener_x, listener_y, source_x, source_y, listener_angle, pan_step,
                               volume_step, behind_pitch_decrease, start_pan, start_volume, start_pitch);
      break;
    case 3:
      position_sound_custom_3d(handle, listener_x, listener_y, listener_z, source_x, source_y, source_z,
                               listener_angle, pan_step, volume_step, behind_pitch_decrease, start_pan,
                               start_volume, start_pitch);
      break;
    // A stationary item takes its start values afresh on every update, so update_start_values
    // reaches it at the next listener update.
    case 0:
      handle.pan(start_pan);
      handle.volume(start_volume);
      handle.pitch(start_pitch);
      break;
    default:
      break;
  }
}

bool sound_pool_item::pause() {
  // No active stream, e.g. a name that did not load: such an item cannot be paused, so clean can
  // drop it.
  if (!handle.is_active()) return false;
  paused = true;
  // Only a playing stream can be paused; one that has already ended stays
  // where it is, and resume starts it again all the same.
  if (handle.handle->is_playing()) handle.pause();
  return true;
}

bool sound_pool_item::resume() {
  if (!paused) return false;
  paused = false;
  if (looping) {
    handle.play_looped();
  } else {
    handle.play();
  }
  return true;
}

// is_active is checked first so that handle.handle is never queried without a stream. clean uses
// this answer to decide which one-shots to drop.
bool sound_pool_item::is_playing() const { return handle.is_active() && handle.handle->is_playing(); }

// This only closes the stream. The item stays in items until the pool erases it, which destroy,
// destroy_all and clean do right after.
void sound_pool_item::destroy() { handle.close(); }

}  // namespace tools
