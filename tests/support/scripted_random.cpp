/*
 * Routes the platform's random source through draw(). It counts each range asked for, then answers
 * from the scripted queue for that exact range, else the sound-id counter, else the seeded
 * generator, else the low bound.
 */
#include "support/scripted_random.h"

#include <stdexcept>
#include <string>

#include "platform/random.h"

namespace testsupport {

namespace {
constexpr std::int64_t first_sound_id = 100000000, last_sound_id = 999999999;
}  // namespace

ScriptedRandom::ScriptedRandom() {
  platform::set_random_source([this](std::int64_t lo, std::int64_t hi) { return draw(lo, hi); });
}

ScriptedRandom::~ScriptedRandom() { platform::set_random_source(nullptr); }

void ScriptedRandom::script(std::int64_t lo, std::int64_t hi, std::vector<std::int64_t> values) {
  auto& queue = scripted_[{lo, hi}];
  for (std::int64_t v : values) {
    // Values are checked one at a time, so an out-of-range value throws after the earlier ones are
    // already queued.
    if (v < lo || v > hi) {
      throw std::invalid_argument(std::to_string(v) + " lies outside " + std::to_string(lo) + ".." + std::to_string(hi));
    }
    queue.push_back(v);
  }
}

void ScriptedRandom::seed(std::uint64_t seed) { generator_.emplace(seed); }

int ScriptedRandom::asked(std::int64_t lo, std::int64_t hi) const {
  const auto it = asked_.find({lo, hi});
  return it == asked_.end() ? 0 : it->second;
}

std::int64_t ScriptedRandom::draw(std::int64_t lo, std::int64_t hi) {
  // The count is taken before answering, so scripted draws count too.
  ++asked_[{lo, hi}];
  if (auto it = scripted_.find({lo, hi}); it != scripted_.end() && !it->second.empty()) {
    const std::int64_t v = it->second.front();
    it->second.pop_front();
    return v;
  }
  if (lo == first_sound_id && hi == last_sound_id) {
    const std::int64_t id = lo + next_sound_id_;
    // The counter wraps after the range's 900000000 ids and starts again at the low bound.
    next_sound_id_ = (next_sound_id_ + 1) % (hi - lo + 1);
    return id;
  }
  if (generator_) return std::uniform_int_distribution<std::int64_t>(lo, hi)(*generator_);
  return lo;
}

}  // namespace testsupport
