// One sound of the game's sound pool: an engine Sound loaded by name, the box
// where its source lies (on a line, a plane or in space; or nowhere, for a
// stationary sound), and the steps and start values from which it is placed
// for a listener. The pool makes, updates and drops items; callers hold ids.
#pragma once

#include <string>

#include "tools/sound_positioning.h"  // tools::Sound

namespace tools {

class sound_pool_item {
 public:
  // Loads the sound (a name that cannot be loaded leaves the item silent,
  // never fails), sets the start pitch, places it for the listener and, with
  // `autoplay`, starts it (looped with `looping`). `start_offset` is accepted
  // and not applied: every sound plays from its beginning.
  sound_pool_item(const std::string& filename, long long id, double listener_x, double listener_y,
                  double listener_z, double listener_angle, double minx, double maxx, double miny, double maxy,
                  double minz, double maxz, int dimension, bool looping, bool persistent, double pan_step,
                  double volume_step, double behind_pitch_decrease, double start_offset, double start_pan,
                  double start_volume, double start_pitch, bool autoplay);

  // Stores a new dimension and box; heard from the next update on.
  void update_sound(int dimension, double minx, double maxx, double miny, double maxy, double minz, double maxz);
  // Stores new start values; heard from the next update on.
  void update_start_values(double start_pan, double start_volume, double start_pitch);
  // Places the sound for this listener (angle in radians): from the point of
  // the box nearest the listener, in the item's dimension; a stationary item
  // takes its start values.
  void update(double listener_x, double listener_y, double listener_z, double listener_angle);
  // False when the sound holds no stream; otherwise paused (also a sound that
  // has already ended, which the pool then keeps) and true.
  bool pause();
  // False unless paused; otherwise plays on (looped when looping) and true.
  bool resume();
  // The stream is playing (not paused, stopped or ended).
  bool is_playing() const;
  // Frees the stream; the item is not used again.
  void destroy();

  Sound handle;  // always the BASS back-end's Sound
  std::string filename;
  long long id;
  double minx, maxx, miny, maxy, minz, maxz;
  int dimension;  // 0 stationary, 1 line, 2 plane, 3 space
  bool looping;
  bool persistent;
  double pan_step;
  double volume_step;
  double behind_pitch_decrease;
  double start_pan;
  double start_pitch;
  double start_volume;
  bool paused = false;
};

}  // namespace tools
