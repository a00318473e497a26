#include "core/item.h"

#include "core/globals.h"
#include "platform/random.h"

namespace core::item {

object_list<item> items;

item::item(std::int64_t x, std::int64_t y, std::string name)
    : x(x), y(y), id(platform::random_int(111, 9999)), name(std::move(name)) {}

void item::loop() {}

void spawn_item(std::int64_t x, std::int64_t y, const std::string& n) { items.emplace(x, y, n); }

void itemloop() {
  if (globals::paused) return;
  items.pass([](item& i) { i.loop(); });
}

void remove_item(std::int64_t id) {
  items.remove_if([id](const item& i) { return i.id == id; });
}

void clear_items() { items.clear(); }

}  // namespace core::item
