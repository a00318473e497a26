#include "core/gate.h"

#include "core/globals.h"
#include "core/placed_sound.h"
#include "core/playerstats.h"

namespace core::gate {

object_list<gate> gates;

gate::gate(std::int64_t x, std::int64_t y, std::shared_ptr<core::door::door> door)
    : x(x), y(y), door(std::move(door)) {
  snd = play_placed(numbered("gate", 1, 2), x, y, true);
}

// No guard: every activation checks and counts again; the door opens once.
void gate::activate() {
  play_placed("doorcheck.ogg", x, y);
  globals::p().destroy(snd);
  playerstats::gs.unlocked_gates += 1;
  door->unlock();
}

void spawn(std::int64_t x, std::int64_t y, std::shared_ptr<core::door::door> d) { gates.emplace(x, y, std::move(d)); }

void remove_gate(std::int64_t x, std::int64_t y) {
  gates.remove_if([x, y](const gate& g) { return g.x == x && g.y == y; });
}

void clear_gates() { gates.clear(); }

}  // namespace core::gate
