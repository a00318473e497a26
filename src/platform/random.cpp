/*
 * Uniform draws come from one system-seeded generator made on first use, unless a scripted
 * function is installed, which then answers every draw; reseeding affects only the generator.
 */
#include "platform/random.h"

#include <random>
#include <stdexcept>
#include <utility>

namespace platform {
namespace {

std::mt19937_64& generator() {
  static std::mt19937_64 gen{std::random_device{}()};
  return gen;
}

random_fn& scripted() {
  static random_fn fn;
  return fn;
}

}  // namespace

std::int64_t random_int(std::int64_t lo, std::int64_t hi) {
  if (lo > hi) throw std::invalid_argument("random_int: empty range");
  // The scripted answer is returned as given, without being checked against lo and hi.
  if (auto& fn = scripted()) return fn(lo, hi);
  std::uniform_int_distribution<std::int64_t> dist(lo, hi);
  return dist(generator());
}

void seed_random(std::uint64_t seed) { generator().seed(seed); }

void set_random_source(random_fn fn) { scripted() = std::move(fn); }

}  // namespace platform
