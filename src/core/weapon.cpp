#include "core/weapon.h"

#include "core/globals.h"
#include "platform/random.h"

namespace core::weapon {

object_list<weapon> weapons;

weapon::weapon(std::int64_t x, std::int64_t y, std::string type, int direction, std::optional<std::string> loopsound)
    : x(x),
      y(y),
      id(platform::random_int(111, 99999)),
      type(std::move(type)),
      loopsound(std::move(loopsound)),
      direction(direction) {}

void weapon::wloop() {}

void spawn_weapon(std::int64_t x, std::int64_t y, const std::string& type, int dir,
                  const std::optional<std::string>& has_loop) {
  weapons.emplace(x, y, type, dir, has_loop);
}

void weaponloop() {
  weapons.pass([](weapon& w) { w.wloop(); });
}

namespace {
void silence(const weapon& w) {
  if (w.loopsound) globals::p().destroy(w.loop);
}
}  // namespace

void remove_weapon_by(std::int64_t id) {
  for (const auto& w : weapons.remove_if([id](const weapon& w) { return w.id == id; })) silence(*w);
}

void clear_weapons() {
  for (const auto& w : weapons.clear()) silence(*w);
}

}  // namespace core::weapon
