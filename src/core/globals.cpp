/*
 * Holds the build flags plus one sound pool and one spare sound, made lazily: p() and lsound()
 * call load first, and load does nothing once the pool exists.
 */
#include "core/globals.h"

#include <memory>

#include "dazuz/dazuz.h"
#include "platform/settings.h"
#include "tools/functions.h"

namespace core::globals {

bool is_beta = false;
long long beta_num = 1;
bool compiled = false;
bool paused = false;

namespace {
std::unique_ptr<tools::sound_pool> pool;
std::unique_ptr<dazuz::audio::AnySound> spare;
}  // namespace

void load() {
  // The pool doubles as the loaded marker. It is assigned only after every step that can throw has
  // passed, so a failed start leaves it empty and the next call retries from the top.
  if (pool) return;
  is_beta = platform::settings::test_build();
  beta_num = tools::string_to_number(platform::settings::test_build_number());
  compiled = false;
  paused = false;
  if (!dazuz::running) dazuz::initialize(dazuz::AudioBackend::BASS);
  auto new_pool = std::make_unique<tools::sound_pool>();
  spare = dazuz::backend_package().make_sound();
  pool = std::move(new_pool);
}

tools::sound_pool& p() {
  load();
  return *pool;
}

dazuz::audio::AnySound& lsound() {
  load();
  return *spare;
}

void set_sound_location(const std::string& packname, const std::string& enckey) {
  auto pack = std::make_shared<dazuz::ResourceFile>(enckey);
  pack->load(packname);
  dazuz::set_global_resource_file(pack);
}

// With the pool gone, the next p() or lsound() loads again and rereads the build settings.
void reset() {
  pool.reset();
  spare.reset();
  is_beta = false;
  beta_num = 1;
  compiled = false;
  paused = false;
}

}  // namespace core::globals
