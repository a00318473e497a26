/*
 * Implements the pool's id-keyed sound store. Every play variant packs its arguments into a
 * Listener, a Box and a Start and passes them to play, which draws a free id, appends a new item
 * to items and then runs clean. Lookups go through get_item, a linear scan of items oldest first,
 * so destroy, pause, resume and the update family all act on the first match. Listener updates
 * reposition every item before cleaning. Items are dropped by clean, destroy and destroy_all, each
 * of which closes the stream before the owning pointer is released.
 */
#include "tools/sound_pool.h"

#include <algorithm>

#include "platform/random.h"

namespace tools {

namespace {
// With these bounds, every id get_id hands out other than -1 has exactly nine digits.
constexpr long long kFirstId = 100000000;
constexpr long long kLastId = 999999999;
// Caps how often get_id draws again after hitting a taken id, so a crowded pool cannot keep it
// looping.
constexpr int kMaxRedraws = 500;
}  // namespace

long long sound_pool::play(const std::string& filename, const Listener& l, const Box& b, int dimension,
                           bool looping, bool persistent, const Start& s) {
  const long long id = get_id();
  // The pool's current pan_step, volume_step and behind_pitch_decrease are copied into the item,
  // so later changes to those fields reach only sounds played afterwards. The final true is
  // autoplay: the item is placed for the listener and started inside its constructor.
  items.push_back(std::make_unique<sound_pool_item>(filename, id, l.x, l.y, l.z, l.angle, b.minx, b.maxx, b.miny,
                                                    b.maxy, b.minz, b.maxz, dimension, looping, persistent,
                                                    pan_step, volume_step, behind_pitch_decrease, s.offset, s.pan,
                                                    s.volume, s.pitch, true));
  // Cleaning here also sweeps older finished one-shots, so each play call doubles as housekeeping
  // for the whole pool.
  clean();
  return id;
}

long long sound_pool::play_stationary(const std::string& filename, bool looping, bool persistent) {
  // Dimension 0 with default Listener, Box and Start: the item gets pan 0, volume 0 and pitch 100,
  // and its update sets exactly those values, ignoring every position.
  return play(filename, {}, {}, 0, looping, persistent, {});
}

long long sound_pool::play_stationary_extended(const std::string& filename, bool looping, double start_offset,
                                               double start_pan, double start_volume, double start_pitch,
                                               bool persistent) {
  return play(filename, {}, {}, 0, looping, persistent, {start_offset, start_pan, start_volume, start_pitch});
}

long long sound_pool::play_1d(const std::string& filename, double listener_x, double sound_x, bool looping,
                              bool persistent) {
  // A point on the line is passed as a box with minx equal to maxx, so the item's clamping always
  // yields sound_x whatever the listener's x.
  return play(filename, {listener_x}, {sound_x, sound_x}, 1, looping, persistent, {});
}

long long sound_pool::play_1d_extended(const std::string& filename, double listener_x, double sound_x,
                                       bool looping, double start_offset, double start_pan, double start_volume,
                                       double start_pitch, bool persistent) {
  return play(filename, {listener_x}, {sound_x, sound_x}, 1, looping, persistent,
              {start_offset, start_pan, start_volume, start_pitch});
}

long long sound_pool::play_src_1d(const std::string& filename, double listener_x, double sound_minx,
                                  double sound_maxx, bool looping, bool persistent) {
  // For a ranged source, e.g. minx 10, maxx 20 and listener_x 15, the item places the sound at 15,
  // right on the listener; with listener_x 30 it is placed at 20.
  return play(filename, {listener_x}, {sound_minx, sound_maxx}, 1, looping, persistent, {});
}

long long sound_pool::play_src_1d_extended(const std::string& filename, double listener_x, double sound_minx,
                                           double sound_maxx, bool looping, double start_offset, double start_pan,
                                           double start_volume, double start_pitch, bool persistent) {
  return play(filename, {listener_x}, {sound_minx, sound_maxx}, 1, looping, persistent,
              {start_offset, start_pan, start_volume, start_pitch});
}

long long sound_pool::play_2d(const std::string& filename, double listener_x, double listener_y, double sound_x,
                              double sound_y, bool looping, double listener_angle, bool persistent) {
  // The listener's z is 0 in the plane. In this signature listener_angle follows looping, while
  // the extended and src 2D forms take it before the source coordinates.
  return play(filename, {listener_x, listener_y, 0, listener_angle}, {sound_x, sound_x, sound_y, sound_y}, 2,
              looping, persistent, {});
}

long long sound_pool::play_2d_extended(const std::string& filename, double listener_x, double listener_y,
                                       double listener_angle, double sound_x, double sound_y, bool looping,
                                       double start_offset, double start_pan, double start_volume,
                                       double start_pitch, bool persistent) {
  return play(filename, {listener_x, listener_y, 0, listener_angle}, {sound_x, sound_x, sound_y, sound_y}, 2,
              looping, persistent, {start_offset, start_pan, start_volume, start_pitch});
}

long long sound_pool::play_src_2d(const std::string& filename, double listener_x, double listener_y,
                                  double listener_angle, double sound_minx, double sound_maxx, double sound_miny,
                                  double sound_maxy, bool looping, bool persistent) {
  return play(filename, {listener_x, listener_y, 0, listener_angle}, {sound_minx, sound_maxx, sound_miny, sound_maxy},
              2, looping, persistent, {});
}

long long sound_pool::play_src_2d_extended(const std::string& filename, double listener_x, double listener_y,
                                           double listener_angle, double sound_minx, double sound_maxx,
                                           double sound_miny, double sound_maxy, bool looping, double start_offset,
                                           double start_pan, double start_volume, double start_pitch,
                                           bool persistent) {
  return play(filename, {listener_x, listener_y, 0, listener_angle}, {sound_minx, sound_maxx, sound_miny, sound_maxy},
              2, looping, persistent, {start_offset, start_pan, start_volume, start_pitch});
}

long long sound_pool::play_3d(const std::string& filename, double listener_x, double listener_y, double listener_z,
                              double listener_angle, double sound_x, double sound_y, double sound_z, bool looping,
                              bool persistent) {
  // In space each axis is clamped separately, so a box with every min equal to its max acts as a
  // single point.
  return play(filename, {listener_x, listener_y, listener_z, listener_angle},
              {sound_x, sound_x, sound_y, sound_y, sound_z, sound_z}, 3, looping, persistent, {});
}

long long sound_pool::play_3d_extended(const std::string& filename, double listener_x, double listener_y,
                                       double listener_z, double listener_angle, double sound_x, double sound_y,
                                       double sound_z, bool looping, double start_offset, double start_pan,
                                       double start_volume, double start_pitch, bool persistent) {
  return play(filename, {listener_x, listener_y, listener_z, listener_angle},
              {sound_x, sound_x, sound_y, sound_y, sound_z, sound_z}, 3, looping, persistent,
              {start_offset, start_pan, start_volume, start_pitch});
}

long long sound_pool::play_src_3d(const std::string& filename, double listener_x, double listener_y,
                                  double listener_z, double listener_angle, double sound_minx, double sound_maxx,
                                  double sound_miny, double sound_maxy, double sound_minz, double sound_maxz,
                                  bool looping, bool persistent) {
  return play(filename, {listener_x, listener_y, listener_z, listener_angle},
              {sound_minx, sound_maxx, sound_miny, sound_maxy, sound_minz, sound_maxz}, 3, looping, persistent, {});
}

long long sound_pool::play_src_3d_extended(const std::string& filename, double listener_x, double listener_y,
                                           double listener_z, double listener_angle, double sound_minx,
                                           double sound_maxx, double sound_miny, double sound_maxy,
                                           double sound_minz, double sound_maxz, bool looping, double start_offset,
                                           double start_pan, double start_volume, double start_pitch,
                                           bool persistent) {
  return play(filename, {listener_x, listener_y, listener_z, listener_angle},
              {sound_minx, sound_maxx, sound_miny, sound_maxy, sound_minz, sound_maxz}, 3, looping, persistent,
              {start_offset, start_pan, start_volume, start_pitch});
}

// ---------------------------------------------------------------------------

sound_pool_item* sound_pool::get_item(long long id) {
  // Insertion order is kept, so when two items share an id the oldest one is found.
  for (auto& item : items) {
    if (item->id == id) return item.get();
  }
  return nullptr;
}

bool sound_pool::destroy(long long id) {
  auto it = std::find_if(items.begin(), items.end(), [id](const auto& item) { return item->id == id; });
  if (it == items.end()) return false;
  (*it)->destroy();
  // The stream is closed before the erase, because erasing destroys the unique_ptr and with it the
  // item.
  items.erase(it);
  return true;
}

void sound_pool::destroy_all() {
  // Each item's stream is closed before clear releases the item.
  for (auto& item : items) item->destroy();
  items.clear();
}

bool sound_pool::update_sound_start_values(long long id, double start_pan, double start_volume,
                                           double start_pitch) {
  sound_pool_item* item = get_item(id);
  if (!item) return false;
  item->update_start_values(start_pan, start_volume, start_pitch);
  return true;
}

void sound_pool::update_box(long long id, int dimension, const Box& b) {
  // An absent id is ignored without any answer, unlike pause_sound and resume_sound, which report
  // false.
  if (sound_pool_item* item = get_item(id)) item->update_sound(dimension, b.minx, b.maxx, b.miny, b.maxy, b.minz, b.maxz);
}

// The dimension passed by each update call replaces the item's own, so for example update_sound_2d
// turns a 1D item into a 2D one.
void sound_pool::update_sound_1d(long long id, double sound_x) { update_box(id, 1, {sound_x, sound_x}); }

void sound_pool::update_sound_src_1d(long long id, double sound_minx, double sound_maxx) {
  update_box(id, 1, {sound_minx, sound_maxx});
}

void sound_pool::update_sound_2d(long long id, double sound_x, double sound_y) {
  update_box(id, 2, {sound_x, sound_x, sound_y, sound_y});
}

void sound_pool::update_sound_src_2d(long long id, double sound_minx, double sound_maxx, double sound_miny,
                                     double sound_maxy) {
  update_box(id, 2, {sound_minx, sound_maxx, sound_miny, sound_maxy});
}

void sound_pool::update_sound_3d(long long id, double sound_x, double sound_y, double sound_z) {
  update_box(id, 3, {sound_x, sound_x, sound_y, sound_y, sound_z, sound_z});
}

void sound_pool::update_sound_src_3d(long long id, double sound_minx, double sound_maxx, double sound_miny,
                                     double sound_maxy, double sound_minz, double sound_maxz) {
  update_box(id, 3, {sound_minx, sound_maxx, sound_miny, sound_maxy, sound_minz, sound_maxz});
}

bool sound_pool::pause_sound(long long id) {
  sound_pool_item* item = get_item(id);
  return item ? item->pause() : false;
}

bool sound_pool::resume_sound(long long id) {
  sound_pool_item* item = get_item(id);
  return item ? item->resume() : false;
}

void sound_pool::update_listener(const Listener& l) {
  // Paused and finished items are placed too; only the clean afterwards decides which of them
  // stay.
  for (auto& item : items) item->update(l.x, l.y, l.z, l.angle);
  clean();
}

void sound_pool::update_listener_1d(double x) { update_listener({x}); }

void sound_pool::update_listener_2d(double x, double y, double angle) { update_listener({x, y, 0, angle}); }

void sound_pool::update_listener_3d(double x, double y, double z, double angle) {
  update_listener({x, y, z, angle});
}

void sound_pool::clean() {
  // A call made while a pass is already running returns without touching items.
  if (is_cleaning) return;
  is_cleaning = true;
  // Cleared however the pass ends, so an error does not stop every later cleaning.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{is_cleaning};
  // Marked items are collected first and erased afterwards, since erasing from items during the
  // range-for would invalidate its iterators.
  std::vector<sound_pool_item*> marked_items;
  for (auto& item : items) {
    // A one-shot that is neither playing nor paused is marked, e.g. one whose stream has ended or
    // never loaded.
    if (!item->looping && !item->persistent && !item->is_playing() && !item->paused) marked_items.push_back(item.get());
  }
  for (sound_pool_item* marked : marked_items) {
    marked->destroy();
    // Matching by pointer rather than by id keeps another item that shares the marked item's id
    // out of the sweep.
    std::erase_if(items, [marked](const auto& item) { return item.get() == marked; });
  }
}

long long sound_pool::get_id() {
  // Each collision check is a get_item scan of the whole pool, so one draw costs time linear in
  // the number of items.
  long long id = platform::random_int(kFirstId, kLastId);
  int tries = 0;
  while (get_item(id) && tries < kMaxRedraws) {
    id = platform::random_int(kFirstId, kLastId);
    ++tries;
  }
  // Once the 500 redraws are used up the answer is -1; otherwise the loop ended on an id that
  // get_item did not find.
  return tries >= kMaxRedraws ? -1 : id;
}

}  // namespace tools
