/*
 * The map and zones are lists of strings "leftx:rightx:miny:maxy:name", built by spawn_platform
 * and spawn_zone and emptied together by clear_map and load. get_tile_at parses every platform
 * string on each call and returns the name of the last one covering the point, so later spawns win
 * where they overlap. gmt reads the tile under the player. playstep plays a footstep for the tile
 * from game::tile_get and counts steps. bounceback moves the player one square against the facing.
 */
#include "core/map.h"

#include <charconv>
#include <string_view>

#include "core/game.h"
#include "core/globals.h"
#include "core/player.h"
#include "core/playerstats.h"
#include "core/sound_source.h"
#include "platform/random.h"

namespace core::map {

std::vector<std::string> map;
std::vector<std::string> zones;

namespace {

std::string joined(std::int64_t leftx, std::int64_t rightx, std::int64_t miny, std::int64_t maxy,
                   const std::string& last) {
  return std::to_string(leftx) + ":" + std::to_string(rightx) + ":" + std::to_string(miny) + ":" +
         std::to_string(maxy) + ":" + last;
}

// The next ":"-separated field of `rest`, which moves past it.
std::string_view field(std::string_view& rest) {
  const std::size_t colon = rest.find(':');
  const std::string_view f = rest.substr(0, colon);
  // With no colon left, rest becomes empty, so any further fields read as empty text.
  rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  return f;
}

std::int64_t number(std::string_view text) {
  std::int64_t value = 0;
  // from_chars leaves value at 0 when the text is not a number, so a bad or missing field reads as
  // 0.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

void spawn_platform(std::int64_t leftx, std::int64_t rightx, std::int64_t miny, std::int64_t maxy,
                    const std::string& tile) {
  map.push_back(joined(leftx, rightx, miny, maxy, tile));
}

std::string get_tile_at(std::int64_t x, std::int64_t y) {
  std::string_view result;
  for (const std::string& platform : map) {
    std::string_view rest = platform;
    const std::int64_t minx = number(field(rest));
    // Platforms that start right of x are skipped before their other fields are parsed.
    if (minx > x) continue;
    const std::int64_t maxx = number(field(rest));
    const std::int64_t miny = number(field(rest));
    const std::int64_t maxy = number(field(rest));
    // Later matches overwrite earlier ones: with "0:10:0:0:grass" then "5:8:0:0:metal", the point
    // x 6, y 0 gives "metal".
    if (x <= maxx && miny <= y && y <= maxy) result = field(rest);
  }
  // The view points into a map string, so it is copied before returning; no match gives "".
  return std::string(result);
}

std::string gmt() { return get_tile_at(player::loc.x, player::loc.y); }

void playstep() {
  const std::string tile = game::tile_get(true);
  if (game::footsteps == 1) {
    const std::string name = tile + "step" + std::to_string(platform::random_int(1, 5)) + ".ogg";
    globals::p().play_stationary_extended(name, false, 0, 0, -5, 0);
  }
  // Steps are counted only on a named tile, whether or not footsteps are heard.
  if (!tile.empty()) playerstats::gs.steps += 1;
}

void clear_map() {
  map.clear();
  zones.clear();
}

void spawn_zone(std::int64_t leftx, std::int64_t rightx, std::int64_t miny, std::int64_t maxy,
                const std::string& zone) {
  zones.push_back(joined(leftx, rightx, miny, maxy, zone));
}

void bounceback() {
  switch (player::facing) {
    // Each case moves one square against the facing: facing Right at x 12 puts the player at 11.
    // Any other facing value leaves the position as it is.
    case globals::Right: player::loc.x -= 1; break;
    case globals::Left: player::loc.x += 1; break;
    case globals::Forward: player::loc.y -= 1; break;
    case globals::Backward: player::loc.y += 1; break;
    default: break;
  }
}

void destroy_all_sound_sources() { sound_source::destroy_all_sound_sources(); }

void load() { clear_map(); }

}  // namespace core::map
