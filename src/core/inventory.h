// The goods the player carries: named entries with counts in the order first
// acquired, and a cursor on the selected one. One inventory for the whole
// program; runs and deaths leave it alone; never saved.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace core::inventory {

class inventory_item {
 public:
  inventory_item(std::string name, std::int64_t amount) : name(std::move(name)), amount(amount) {}
  std::string name;  // compared exactly
  std::int64_t amount;
};

class inventory {
 public:
  std::vector<inventory_item> items;
  // The cursor. Only cycle moves it, so after a removal it may point past the
  // last entry.
  std::int64_t index = 0;

  // Adds amount (negative takes away) to the entry of that name and drops it
  // at 0 or less, answering 0; with no such entry appends a new one with that
  // very amount and answers no value. The cursor stays.
  std::optional<int> give(const std::string& name, std::int64_t amount);
  // The entry's amount, -1 when there is none.
  std::int64_t has_item(const std::string& name) const;
  // dir 2: the next entry, wrapping to the first, silently. dir 1: the
  // previous one, wrapping to the last, then speaks it. Any other dir: no
  // change. An empty inventory says "Empty." and answers 0.
  std::optional<int> cycle(int dir = 2);
  // The name under the cursor; "" when empty or the cursor is outside.
  std::string get_item_at_position() const;
  // Speaks "<name>: <amount>" of the entry under the cursor (interrupting);
  // nothing when there is none.
  void speak_item() const;
  // Every entry removed; the cursor stays.
  void clear_inventory();
};

extern inventory inv;

// An empty inventory, cursor at 0.
void load();

}  // namespace core::inventory
