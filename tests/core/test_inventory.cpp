// The inventory: giving and taking goods, the cursor across removals, and
// what Tab and a step back say.
#include "core/inventory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/recording_speech.h"

using core::inventory::inventory;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class Inventory : public ::testing::Test {
 protected:
  testsupport::RecordingSpeechScope speech;
  inventory inv;

  std::vector<std::pair<std::string, std::int64_t>> entries() const {
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (const auto& i : inv.items) out.emplace_back(i.name, i.amount);
    return out;
  }
  // What Tab in a run does.
  void tab() {
    inv.cycle();
    if (!inv.items.empty()) inv.speak_item();
  }
};

TEST_F(Inventory, GiveAddsTakesAndDrops) {
  EXPECT_EQ(inv.give("bomb", 1), std::nullopt);
  EXPECT_EQ(inv.give("bomb", 1), 0);
  EXPECT_EQ(inv.give("extra_life", 1), std::nullopt);
  EXPECT_EQ(inv.give("extra life", 1), std::nullopt);  // another good: names compare exactly
  EXPECT_THAT(entries(), ElementsAre(std::pair{"bomb", 2}, std::pair{"extra_life", 1}, std::pair{"extra life", 1}));
  EXPECT_EQ(inv.has_item("bomb"), 2);
  EXPECT_EQ(inv.has_item("defuser"), -1);

  // A name not held, taken away, makes an entry below zero; bringing it back
  // to 0 removes it.
  inv.give("warpbox", -1);
  EXPECT_EQ(inv.has_item("warpbox"), -1);
  EXPECT_EQ(inv.items.back().amount, -1);
  inv.give("warpbox", 1);
  EXPECT_EQ(inv.items.size(), 3u);
  inv.clear_inventory();
  EXPECT_THAT(inv.items, IsEmpty());
}

TEST_F(Inventory, CursorAfterRemovals) {
  inv.give("warpbox", 1);
  inv.give("defuser", 1);
  EXPECT_EQ(inv.get_item_at_position(), "warpbox");  // the first good is selected from the start
  tab();
  EXPECT_EQ(inv.get_item_at_position(), "defuser");
  // The last unit of the last entry goes: the cursor stays past the end.
  inv.give("defuser", -1);
  EXPECT_EQ(inv.index, 1);
  EXPECT_EQ(inv.get_item_at_position(), "");
  inv.speak_item();  // says nothing there
  tab();             // wraps to the first entry
  EXPECT_EQ(inv.get_item_at_position(), "warpbox");
  EXPECT_THAT(speech->texts(), ElementsAre("defuser: 1", "warpbox: 1"));
}

TEST_F(Inventory, TabAndStepBackSpeak) {
  tab();
  EXPECT_THAT(speech->texts(), ElementsAre("Empty."));
  EXPECT_EQ(inv.cycle(), 0);
  speech->spoken.clear();

  inv.give("warpbox", 2);
  inv.give("defuser", 1);
  inv.give("bomb", 3);
  tab();
  tab();
  tab();
  EXPECT_EQ(inv.cycle(1), std::nullopt);  // from the first back to the last, spoken
  inv.cycle(7);                           // any other direction: nothing
  EXPECT_THAT(speech->texts(), ElementsAre("defuser: 1", "bomb: 3", "warpbox: 2", "bomb: 3"));
  EXPECT_TRUE(speech->spoken.front().interrupt);
  EXPECT_EQ(inv.index, 2);
}

}  // namespace
