/*
 * Keeps one list of gates, each holding its square and a shared pointer to its door; spawning,
 * removal by exact square and clearing all go through that list, and activate has an empty body.
 */
#include "core/gate.h"

namespace core::gate {

object_list<gate> gates;

gate::gate(std::int64_t x, std::int64_t y, std::shared_ptr<core::door::door> door) : x(x), y(y), door(std::move(door)) {}

void gate::activate() {}

void spawn(std::int64_t x, std::int64_t y, std::shared_ptr<core::door::door> d) { gates.emplace(x, y, std::move(d)); }

void remove_gate(std::int64_t x, std::int64_t y) {
  gates.remove_if([x, y](const gate& g) { return g.x == x && g.y == y; });
}

void clear_gates() { gates.clear(); }

}  // namespace core::gate
