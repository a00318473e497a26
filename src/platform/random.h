// The process-wide random source: uniform whole numbers, both ends included.
// Seeded from the system; tests seed it or script it.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// A whole number from lo to hi, both included (lo <= hi).
std::int64_t random_int(std::int64_t lo, std::int64_t hi);

// Reseed the generator (deterministic sequence from here on).
void seed_random(std::uint64_t seed);

// Replace the source by a scripted one; an empty function restores the generator.
using random_fn = std::function<std::int64_t(std::int64_t lo, std::int64_t hi)>;
void set_random_source(random_fn fn);

}  // namespace platform
