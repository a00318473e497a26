/*
 * One global inventory holds named counts in a vector, searched by exact name, with an index
 * cursor into it. give and has_item work by name. cycle, get_item_at_position and speak_item work
 * by the cursor, and the last two check its range on each call.
 */
#include "core/inventory.h"

#include <algorithm>

#include "speech/auto_.h"

namespace core::inventory {

inventory inv;

namespace {
auto find(std::vector<inventory_item>& items, const std::string& name) {
  return std::find_if(items.begin(), items.end(), [&](const inventory_item& i) { return i.name == name; });
}
}  // namespace

std::optional<int> inventory::give(const std::string& name, std::int64_t amount) {
  auto it = find(items, name);
  if (it == items.end()) {
    // A new entry keeps the amount exactly as given. Only an existing entry is dropped when its
    // sum reaches 0 or less, so 1 plus -1 removes it.
    items.emplace_back(name, amount);
    return std::nullopt;
  }
  it->amount += amount;
  if (it->amount <= 0) items.erase(it);
  return 0;
}

std::int64_t inventory::has_item(const std::string& name) const {
  for (const auto& i : items) {
    if (i.name == name) return i.amount;
  }
  return -1;
}

std::optional<int> inventory::cycle(int dir) {
  if (items.empty()) {
    speech::auto_::speak("Empty.");
    return 0;
  }
  // last is the highest valid cursor: with 3 entries it is 2, and stepping forward from 2 wraps to
  // 0.
  const auto last = static_cast<std::int64_t>(items.size()) - 1;
  if (dir == 2) {
    index += 1;
    if (index > last) index = 0;
  } else if (dir == 1) {
    index -= 1;
    if (index < 0) index = last;
    // Only the backward step speaks; the forward step changes the cursor silently.
    speak_item();
  }
  return std::nullopt;
}

std::string inventory::get_item_at_position() const {
  if (index < 0 || index >= static_cast<std::int64_t>(items.size())) return "";
  return items[static_cast<std::size_t>(index)].name;
}

void inventory::speak_item() const {
  if (index < 0 || index >= static_cast<std::int64_t>(items.size())) return;
  const inventory_item& i = items[static_cast<std::size_t>(index)];
  speech::auto_::speak(i.name + ": " + std::to_string(i.amount));
}

void inventory::clear_inventory() { items.clear(); }

// Replaces the whole object, so the cursor also returns to 0, unlike clear_inventory.
void load() { inv = inventory{}; }

}  // namespace core::inventory
