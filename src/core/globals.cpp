#include "core/globals.h"

#include <memory>

#include "dazuz/dazuz.h"

namespace core::globals {

namespace {
std::unique_ptr<tools::sound_pool> pool;
}  // namespace

void load() {
  if (pool) return;
  if (!dazuz::running) dazuz::initialize(dazuz::AudioBackend::BASS);
  pool = std::make_unique<tools::sound_pool>();
}

tools::sound_pool& p() {
  load();
  return *pool;
}

void reset() { pool.reset(); }

}  // namespace core::globals
