// The track: a list of platforms, rectangles of squares each with a surface
// name (its tile), kept as texts "minx:maxx:miny:maxy:tile". The surface at a
// point decides the footstep, jump and landing sounds, whether the player
// stands on anything, and the kind of a hazard hole laid there. Also the
// footstep itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core::map {

// The platforms in the order they were laid.
extern std::vector<std::string> map;
// Zones of the same form with a zone name last; nothing reads them.
extern std::vector<std::string> zones;

// Appends a platform; nothing is checked (reversed bounds never match).
void spawn_platform(std::int64_t leftx, std::int64_t rightx, std::int64_t miny, std::int64_t maxy,
                    const std::string& tile);
// The tile of the platform laid last that holds (x, y), bounds inclusive;
// "" where none does (no floor).
std::string get_tile_at(std::int64_t x, std::int64_t y);
// The tile under the player, without the ledge of a hole nearby.
std::string gmt();
// One footstep for the surface under the player (the ledge near a hole,
// with its warning): "<tile>step<1..5>.ogg" at -5 dB while footsteps are on;
// a step over floor is counted whether or not they are.
void playstep();
// Empties map, then zones.
void clear_map();
void spawn_zone(std::int64_t leftx, std::int64_t rightx, std::int64_t miny, std::int64_t maxy,
                const std::string& zone);
// One square against the facing: Right x - 1, Left x + 1, Forward y - 1,
// Backward y + 1.
void bounceback();
// Silences every ambience area (the game over reaches it from here).
void destroy_all_sound_sources();

// Both lists emptied.
void load();

}  // namespace core::map
