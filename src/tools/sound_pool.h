// The game's pool of sounds: stationary cues and sounds placed on a line, a
// plane or in space around a listener, each addressed by an integer id drawn
// at random (100000000..999999999; -1 when no free id was found). The pool
// keeps its items oldest first, hands every listener move to every item, and
// drops finished one-shot sounds at the end of every play call and listener
// update. Not the engine's SoundPool: no range cut-off, ids instead of items.
//
// Play calls answer the new id. A sound that cannot be loaded still gets an
// item (silent): a one-shot one is dropped at once, a looping or persistent
// one stays until destroyed. Operations on an absent id answer false (or, for
// the update family, do nothing).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/sound_pool_item.h"

namespace tools {

class sound_pool {
 public:
  sound_pool() = default;

  long long play_stationary(const std::string& filename, bool looping, bool persistent = false);
  long long play_stationary_extended(const std::string& filename, bool looping, double start_offset,
                                     double start_pan, double start_volume, double start_pitch,
                                     bool persistent = false);
  long long play_1d(const std::string& filename, double listener_x, double sound_x, bool looping,
                    bool persistent = false);
  long long play_1d_extended(const std::string& filename, double listener_x, double sound_x, bool looping,
                             double start_offset, double start_pan, double start_volume, double start_pitch,
                             bool persistent = false);
  long long play_src_1d(const std::string& filename, double listener_x, double sound_minx, double sound_maxx,
                        bool looping, bool persistent = false);
  long long play_src_1d_extended(const std::string& filename, double listener_x, double sound_minx,
                                 double sound_maxx, bool looping, double start_offset, double start_pan,
                                 double start_volume, double start_pitch, bool persistent = false);
  long long play_2d(const std::string& filename, double listener_x, double listener_y, double sound_x,
                    double sound_y, bool looping = false, double listener_angle = 0, bool persistent = false);
  long long play_2d_extended(const std::string& filename, double listener_x, double listener_y,
                             double listener_angle, double sound_x, double sound_y, bool looping,
                             double start_offset, double start_pan, double start_volume, double start_pitch,
                             bool persistent = false);
  long long play_src_2d(const std::string& filename, double listener_x, double listener_y, double listener_angle,
                        double sound_minx, double sound_maxx, double sound_miny, double sound_maxy, bool looping,
                        bool persistent = false);
  long long play_src_2d_extended(const std::string& filename, double listener_x, double listener_y,
                                 double listener_angle, double sound_minx, double sound_maxx, double sound_miny,
                                 double sound_maxy, bool looping, double start_offset, double start_pan,
                                 double start_volume, double start_pitch, bool persistent = false);
  long long play_3d(const std::string& filename, double listener_x, double listener_y, double listener_z,
                    double listener_angle, double sound_x, double sound_y, double sound_z, bool looping,
                    bool persistent = false);
  long long play_3d_extended(const std::string& filename, double listener_x, double listener_y,
                             double listener_z, double listener_angle, double sound_x, double sound_y,
                             double sound_z, bool looping, double start_offset, double start_pan,
                             double start_volume, double start_pitch, bool persistent = false);
  long long play_src_3d(const std::string& filename, double listener_x, double listener_y, double listener_z,
                        double listener_angle, double sound_minx, double sound_maxx, double sound_miny,
                        double sound_maxy, double sound_minz, double sound_maxz, bool looping,
                        bool persistent = false);
  long long play_src_3d_extended(const std::string& filename, double listener_x, double listener_y,
                                 double listener_z, double listener_angle, double sound_minx, double sound_maxx,
                                 double sound_miny, double sound_maxy, double sound_minz, double sound_maxz,
                                 bool looping, double start_offset, double start_pan, double start_volume,
                                 double start_pitch, bool persistent = false);

  // The oldest item carrying the id, or nullptr.
  sound_pool_item* get_item(long long id);
  // False when absent; otherwise the sound is freed, the item dropped, true.
  bool destroy(long long id);
  void destroy_all();
  // False when absent; otherwise stored for the next listener update, true.
  bool update_sound_start_values(long long id, double start_pan, double start_volume, double start_pitch);

  // New dimension and box for the sound, heard from the next listener update.
  void update_sound_1d(long long id, double sound_x);
  void update_sound_src_1d(long long id, double sound_minx, double sound_maxx);
  void update_sound_2d(long long id, double sound_x, double sound_y);
  void update_sound_src_2d(long long id, double sound_minx, double sound_maxx, double sound_miny,
                           double sound_maxy);
  void update_sound_3d(long long id, double sound_x, double sound_y, double sound_z);
  void update_sound_src_3d(long long id, double sound_minx, double sound_maxx, double sound_miny,
                           double sound_maxy, double sound_minz, double sound_maxz);

  // False when absent, else the item's answer.
  bool pause_sound(long long id);
  bool resume_sound(long long id);

  // Places every item for the listener, then cleans.
  void update_listener_1d(double x);
  void update_listener_2d(double x, double y, double angle = 0.0);
  void update_listener_3d(double x, double y, double z, double angle = 0.0);

  // Drops (and frees) every item that is neither looping, persistent,
  // playing nor paused. Does nothing while a cleaning pass runs.
  void clean();
  // A random id no item carries, or -1 after 500 redraws.
  long long get_id();

  std::vector<std::unique_ptr<sound_pool_item>> items;
  double pan_step = 20.0;
  double volume_step = 2;
  double behind_pitch_decrease = -5;
  bool is_cleaning = false;

 private:
  struct Box {
    double minx = 0, maxx = 0, miny = 0, maxy = 0, minz = 0, maxz = 0;
  };
  struct Listener {
    double x = 0, y = 0, z = 0, angle = 0;
  };
  struct Start {
    double offset = 0, pan = 0, volume = 0, pitch = 100;
  };
  long long play(const std::string& filename, const Listener& listener, const Box& box, int dimension,
                 bool looping, bool persistent, const Start& start);
  void update_box(long long id, int dimension, const Box& box);
  void update_listener(const Listener& listener);
};

}  // namespace tools
