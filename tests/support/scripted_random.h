// The process-wide random source for game tests. Each draw answers the low
// bound of the range asked for, unless values are scripted for exactly that
// range (answered in order, then the low bound again), or, in seeded mode,
// draws from a generator with that seed. Ids of the game's sound pool
// (100000000..999999999) count up from the low bound, so every sound gets an
// id of its own. Restores the system's source when it goes.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace testsupport {

class ScriptedRandom {
 public:
  ScriptedRandom();
  ~ScriptedRandom();
  ScriptedRandom(const ScriptedRandom&) = delete;
  ScriptedRandom& operator=(const ScriptedRandom&) = delete;

  // The next draws from lo..hi answer these values (each must lie in range).
  void script(std::int64_t lo, std::int64_t hi, std::vector<std::int64_t> values);
  // Unscripted ranges draw from a generator with this seed.
  void seed(std::uint64_t seed);
  // How many draws asked for exactly this range.
  int asked(std::int64_t lo, std::int64_t hi) const;

 private:
  std::int64_t draw(std::int64_t lo, std::int64_t hi);

  std::map<std::pair<std::int64_t, std::int64_t>, std::deque<std::int64_t>> scripted_;
  std::map<std::pair<std::int64_t, std::int64_t>, int> asked_;
  std::optional<std::mt19937_64> generator_;
  std::int64_t next_sound_id_ = 0;
};

}  // namespace testsupport
