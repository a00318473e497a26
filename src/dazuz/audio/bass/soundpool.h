// The BASS back-end's pool of positioned sounds, and its items. An item is a
// Sound with a place (a centre and a range box around it), the positioning
// parameters and the flags the pool keeps; the pool starts items stationary
// or placed on one, two or three axes relative to a listener, refuses (one
// shot) or defers (looping) those beyond its cut-off distance, moves the
// listener, and drops finished items on a countdown of plays.
//
// Rotations are given in degrees; distances are Manhattan distances from the
// listener to an item's range box.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dazuz/audio/bass/sound.h"
#include "dazuz/audio/soundpool.h"

namespace dazuz::audio::bass::soundpool {

class SoundPoolItem {
 public:
  // The 22 settings, each optional: SoundPoolItem({.filename = "a.ogg", .x = 3}).
  struct Settings {
    std::string filename{};
    double x = 0, y = 0, z = 0;
    bool looping = false;
    double pan_step = 0, volume_step = 0, behind_pitch_decrease = 0;
    double start_pan = 0, start_volume = 0, start_pitch = 0;
    double start_offset = 0;  // bytes of the stream to start at, when above 0
    double upper_range = 0, lower_range = 0, left_range = 0, right_range = 0;
    double backward_range = 0, forward_range = 0;
    bool is_3d = false, stationary = false, persistent = false, paused = false;
  };

  SoundPoolItem() : SoundPoolItem(Settings{}) {}
  explicit SoundPoolItem(Settings settings);

  Sound handle;  // a new Sound with no stream at construction
  std::string filename;
  double x, y, z;
  bool looping;
  double pan_step, volume_step, behind_pitch_decrease;
  double start_pan, start_volume, start_pitch;
  double start_offset;
  double upper_range, lower_range, left_range, right_range, backward_range, forward_range;
  bool is_3d, stationary, persistent, paused;

  // Back to a default item; the sound's stream is freed.
  void reset();
  // Follows a listener: a looping item (with max_distance above 0) gives up
  // its stream beyond max_distance and reloads and restarts it within; then
  // the sound is positioned. rotation in degrees.
  void update(double listener_x, double listener_y, double listener_z, double rotation,
              double max_distance);
  // Positions the sound against the range box; rotation in radians.
  void update_listener_position(double listener_x, double listener_y, double listener_z,
                                double rotation);
  // 0 for a stationary item; the x gap alone for one that is not is_3d.
  double get_total_distance(double listener_x, double listener_y, double listener_z) const;

  // Sets the stream of a fresh load to start_offset (from 0 when it lies
  // beyond the end).
  void seek_to_start_offset();
};

// What a play gives: the new item, or a code with no item: -1 when loading
// raised an error, -2 when a one-shot sound lies beyond the cut-off.
struct PlayResult {
  std::shared_ptr<SoundPoolItem> item;
  int code = 0;

  explicit operator bool() const { return item != nullptr; }
  SoundPoolItem* operator->() const { return item.get(); }
  SoundPoolItem& operator*() const { return *item; }
  bool operator==(int other) const { return !item && code == other; }
};

class SoundPool {
 public:
  explicit SoundPool(double max_distance = 70, double pan_step = 20.0, double volume_step = 2.0,
                     double behind_pitch_decrease = 4.0);

  double max_distance;  // 0 or below: no cut-off
  double pan_step;
  double volume_step;
  double behind_pitch_decrease;
  // Oldest first; shared with whoever keeps what a play returned.
  std::vector<std::shared_ptr<SoundPoolItem>> items;
  double last_listener_x = 0, last_listener_y = 0, last_listener_z = 0;
  double last_rotation = 0;  // degrees
  int clean_frequency = 3;   // plays to the next clean

  PlayResult play_stationary(const std::string& filename, bool looping = false, bool persistent = false);
  PlayResult play_stationary_extended(const std::string& filename, bool looping, double offset,
                                      double start_pan, double start_volume, double start_pitch,
                                      bool persistent = false);
  PlayResult play_1d(const std::string& filename, double listener_x, double sound_x, bool looping,
                     bool persistent = false);
  PlayResult play_extended_1d(const std::string& filename, double listener_x, double sound_x,
                              double left_range, double right_range, bool looping, double offset,
                              double start_pan, double start_volume, double start_pitch,
                              bool persistent = false);
  PlayResult play_2d(const std::string& filename, double listener_x, double listener_y, double sound_x,
                     double sound_y, bool looping, bool persistent = false);
  PlayResult play_extended_2d(const std::string& filename, double listener_x, double listener_y,
                              double sound_x, double sound_y, double left_range, double right_range,
                              double backward_range, double forward_range, bool looping, double offset,
                              double start_pan, double start_volume, double start_pitch,
                              bool persistent = false);
  PlayResult play_3d(const std::string& filename, double listener_x, double listener_y,
                     double listener_z, double sound_x, double sound_y, double sound_z,
                     double rotation = 0, bool looping = false, bool persistent = false);
  // Note the order: upper_range before lower_range.
  PlayResult play_extended_3d(const std::string& filename, double listener_x, double listener_y,
                              double listener_z, double sound_x, double sound_y, double sound_z,
                              double rotation, double left_range, double right_range,
                              double backward_range, double forward_range, double upper_range,
                              double lower_range, bool looping, double offset, double start_pan,
                              double start_volume, double start_pitch, bool persistent);

  // Looping items always; others while their stream plays.
  bool sound_is_active(SoundPoolItem& s);
  bool sound_is_playing(SoundPoolItem& s);
  // Marks it paused and stops (rewinds) it: resuming starts it from the start.
  bool pause_sound(SoundPoolItem& s);
  bool resume_sound(SoundPoolItem& s);
  void pause_all();
  void resume_all();
  // Resets every item; they stay in items until the next clean.
  void destroy_all();

  void update_listener_1d(double listener_x);
  void update_listener_2d(double listener_x, double listener_y);
  // Nothing at all on an empty pool.
  void update_listener_3d(double listener_x, double listener_y, double listener_z, double rotation);

  bool update_sound_1d(SoundPoolItem& s, double x);
  bool update_sound_2d(SoundPoolItem& s, double x, double y);
  bool update_sound_3d(SoundPoolItem& s, double x, double y, double z);
  bool update_sound_start_values(SoundPoolItem& s, double start_pan, double start_volume,
                                 double start_pitch);
  bool update_sound_range_1d(SoundPoolItem& s, double left_range, double right_range);
  bool update_sound_range_2d(SoundPoolItem& s, double left_range, double right_range,
                             double backward_range, double forward_range, double rotation);
  // Note the order: lower_range before upper_range.
  bool update_sound_range_3d(SoundPoolItem& s, double left_range, double right_range,
                             double backward_range, double forward_range, double lower_range,
                             double upper_range, double rotation);
  // Resets the item; it stays in items until the next clean.
  bool destroy_sound(SoundPoolItem& s);

  // Removes, in one pass, every item that is neither looping nor persistent
  // and has no stream, or a stream that has stopped while it is not paused.
  void clean_unused();
  void update_audio_system();
  // The oldest item with that name, or nullptr.
  std::shared_ptr<SoundPoolItem> get_source_object(const std::string& filename);

 private:
  enum class Kind { Stationary, OneD, TwoD, ThreeD };
  PlayResult play(Kind kind, SoundPoolItem::Settings settings, double listener_x, double listener_y,
                  double listener_z, double rotation);
  void store_listener(Kind kind, double listener_x, double listener_y, double listener_z,
                      double rotation);
  void restart(SoundPoolItem& s);
};

static_assert(dazuz::audio::SoundPool<SoundPool>);

}  // namespace dazuz::audio::bass::soundpool

namespace dazuz::audio::bass {
using soundpool::PlayResult;
using soundpool::SoundPool;
using soundpool::SoundPoolItem;
}  // namespace dazuz::audio::bass
