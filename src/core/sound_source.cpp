/*
 * Ambience areas play in a pool of their own, made on first use or by load and dropped by unload.
 * spawn_source builds each area and appends it to sources. The constructor starts a looping 2-D
 * sound at the area's lower-left corner, heard from the player's position, then stretches its
 * range over the rectangle. destroy_all_sound_sources stops the sounds but keeps the list; only
 * load and unload empty it.
 */
#include "core/sound_source.h"

#include "core/player.h"
#include "dazuz/dazuz.h"

namespace core::sound_source {

std::vector<std::shared_ptr<sound_source>> sources;

namespace {
std::unique_ptr<dazuz::audio::bass::SoundPool> pool;
}  // namespace

dazuz::audio::bass::SoundPool& sourcepool() {
  // Any use before load makes the pool here, so an area built first still has a pool to play in.
  if (!pool) load();
  return *pool;
}

sound_source::sound_source(std::int64_t source_lx, std::int64_t source_rx, std::int64_t source_miny,
                           std::int64_t source_maxy, const std::string& file, bool /*source_paused*/)
    : lx(source_lx), rx(source_rx), miny(source_miny), maxy(source_maxy), soundfile(file) {
  const auto pack = dazuz::get_global_resource_file();
  if (!pack || !pack->exist(soundfile)) return;
  auto& pool = sourcepool();
  const auto played = pool.play_2d(soundfile, static_cast<double>(player::loc.x), static_cast<double>(player::loc.y),
                                   static_cast<double>(lx), static_cast<double>(miny), true);
  if (!played) return;
  source_sound = played.item;
  pool.update_sound_2d(*source_sound, static_cast<double>(lx), static_cast<double>(miny));
  // The range reaches rx - lx squares right of the corner and maxy - miny up: lx 10, rx 30 gives
  // 20.
  pool.update_sound_range_2d(*source_sound, 0, static_cast<double>(rx - lx), 0, static_cast<double>(maxy - miny), 0);
}

void spawn_source(std::int64_t source_lx, std::int64_t source_rx, std::int64_t source_miny,
                  std::int64_t source_maxy, const std::string& source_file, bool source_paused) {
  sources.push_back(
      std::make_shared<sound_source>(source_lx, source_rx, source_miny, source_maxy, source_file, source_paused));
}

void destroy_all_sound_sources() {
  for (const auto& source : sources) {
    if (source->source_sound) sourcepool().destroy_sound(*source->source_sound);
  }
}

void load() {
  sources.clear();
  // Assigning the new pool destroys any previous one.
  pool = std::make_unique<dazuz::audio::bass::SoundPool>();
}

void unload() {
  sources.clear();
  pool.reset();
}

}  // namespace core::sound_source
