// The shop: its goods, its menu with music of its own, and buying, driven by
// keys that answer what is said.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/inventory.h"
#include "core/menus.h"
#include "core/prefs.h"
#include "core/shop.h"
#include "menus_fixture.h"

using namespace dazuz;  // key codes
using menutest::main_intro;
using menutest::repeat;
using menutest::operator+;
using menutest::Texts;
using testing::ElementsAre;

namespace {

// The shop's opening line with the coin count in it; each key script waits for this exact text
// before pressing.
std::string intro(long long coins) {
  return "Select an item to purchase. You currently have " + std::to_string(coins) +
         " coins. Please note: items do not save, so only buy what you plan to use!";
}

// The line said after a purchase, ending with the player's name, which the fixture sets to Bo.
std::string bought(const std::string& what, long long coins) {
  return "congratulations! You bought a " + what + ". Your new coin balance is " + std::to_string(coins) +
         ". Anything else, Bo?";
}

class Shop : public menutest::MenuTest {
 protected:
  Shop() :
      MenuTest({.sounds = {{"shop.ogg", 5}, {"shopopen.ogg", 0.02}, {"shopbuy.ogg", 0.02}, {"shopclose.ogg", 0.02},
                           {"menu_question.ogg", 0.02}}}) {
    // open() fills the goods table with its five goods. TheGoodsTable shows that it also undoes
    // any add_to.
    core::shop::open();
    core::prefs::name = "Bo";
    core::inventory::inv.clear_inventory();
  }

  // The amount of the first item carried under that name, or 0 when there is none.
  std::int64_t carried(const std::string& what) {
    for (const auto& item : core::inventory::inv.items) {
      if (item.name == what) return item.amount;
    }
    return 0;
  }
};

// Opening the shop starts shop.ogg looping at -10, once, and plays the open cue. The intro is said
// first, then each good with its price and description, then go back. Leaving plays the close cue
// once.
TEST_F(Shop, GoodsInOrderWithTheirOwnMusic) {
  core::prefs::coins = 30;
  // Escape from the shop leads to the main menu, where a second Escape ends the run.
  keys().when(intro(30), repeat(K_DOWN, 7) + std::vector<int>{K_ESCAPE}).when(main_intro, {K_ESCAPE});
  expect_exited(show({core::shop::shopmenu}));
  const Texts said = run.texts();
  ASSERT_GE(said.size(), 7u);
  EXPECT_THAT(
      Texts(said.begin(), said.begin() + 7),
      ElementsAre(intro(30),
                  "bomb for 25 coins. Description: A bomb will fall from the sky when this item is activated and will "
                  "knock out any live animals and will destroy objects near it such as blades",
                  "warpbox for 50 coins. Description: This is a small vest like contraption with a box on the left "
                  "shoulder outline. When these are activated you will warp back 10 tiles",
                  "defuser for 100 coins. Description: These small devices will defuse bombs with an 8 tile radius",
                  "extra_life for 200 coins. Description: We all die because that's part of life and death is of "
                  "course inevitable. One of these hi-tech devices will protect you from dieing once after activating",
                  "neutralizer for 1000 coins. Description: These state of the art devices will set you back quite a "
                  "bit of money, but these will blast anything on the board within 100 tiles away!",
                  "go back"));
  const auto music = run.heard("shop.ogg");
  ASSERT_EQ(music.size(), 1u);
  EXPECT_TRUE(music[0].sound.looped);
  EXPECT_EQ(music[0].sound.volume, -10);
  EXPECT_EQ(run.heard("shopopen.ogg").size(), 1u);
  EXPECT_EQ(run.heard("shopclose.ogg").size(), 1u);
}

// Up from the first line lands on go back, and Return on it closes the shop and leads to the main
// menu.
TEST_F(Shop, GoBackLeavesToTheMainMenu) {
  keys().when(intro(0), {K_UP, K_RETURN}).when(main_intro, {K_ESCAPE});
  expect_exited(show({core::shop::shopmenu}));
  EXPECT_EQ(run.heard("shopclose.ogg").size(), 1u);
}

// What follows a purchase: the shop again with the new count, or "moving on"
// and the main menu.
TEST_F(Shop, BuyingABomb) {
  struct Case {
    const char* what;
    std::vector<int> answer;
    bool again;
  };
  // Each answer to the question after buying: the purchase holds either way, with all 25 coins
  // spent and one bomb carried. Only yes returns to the shop, which then shows 0 coins; the others
  // say "moving on" and go to the main menu.
  for (const Case& c : {Case{"yes", {K_DOWN, K_RETURN}, true}, Case{"I'm good for now", {K_UP, K_RETURN}, false},
                        Case{"Escape", {K_ESCAPE}, false}}) {
    SCOPED_TRACE(c.what);
    core::prefs::coins = 25;
    core::inventory::inv.clear_inventory();
    // Clears what was heard in the case before, so the cue check sees only this purchase.
    run.forget();
    auto& steps = fresh_keys();
    steps.when(intro(25), {K_DOWN, K_RETURN}).when(bought("bomb", 0), c.answer);
    if (c.again) {
      steps.when(intro(0), {K_ESCAPE});
    } else {
      steps.when("moving on", {K_RETURN});
    }
    steps.when(main_intro, {K_ESCAPE});
    expect_exited(show({core::shop::shopmenu}));
    EXPECT_EQ(core::prefs::coins, 0);
    EXPECT_EQ(carried("bomb"), 1);
    std::vector<std::string> cues;
    for (const auto& name : run.names()) {
      if (name == "shopbuy.ogg" || name == "menu_question.ogg") cues.push_back(name);
    }
    // The buy cue plays before the question cue.
    EXPECT_THAT(cues, ElementsAre("shopbuy.ogg", "menu_question.ogg"));
  }
}

// One coin short of a bomb. The refusal names the price and the balance, and Return goes back to
// the shop. Coins and inventory are unchanged, and no buy cue plays.
TEST_F(Shop, TooFewCoins) {
  core::prefs::coins = 24;
  keys()
      .when(intro(24), {K_DOWN, K_RETURN})
      .when("Not enough coins. bomb costs 25 coins and you only have 24 coins", {K_RETURN})
      .when(intro(24), {K_ESCAPE})
      .when(main_intro, {K_ESCAPE});
  expect_exited(show({core::shop::shopmenu}));
  EXPECT_EQ(core::prefs::coins, 24);
  EXPECT_TRUE(core::inventory::inv.items.empty());
  EXPECT_TRUE(run.heard("shopbuy.ogg").empty());
}

// A warpbox costs 50, so 120 becomes 70 and then 20. The cursor starts at the top again after each
// return to the shop, and carried reports 2.
TEST_F(Shop, TwoPurchasesGiveTwoUnits) {
  core::prefs::coins = 120;
  keys()
      .when(intro(120), {K_DOWN, K_DOWN, K_RETURN})
      .when(bought("warpbox", 70), {K_DOWN, K_RETURN})
      .when(intro(70), {K_DOWN, K_DOWN, K_RETURN})
      .when(bought("warpbox", 20), {K_UP, K_RETURN})
      .when("moving on", {K_RETURN})
      .when(main_intro, {K_ESCAPE});
  expect_exited(show({core::shop::shopmenu}));
  EXPECT_EQ(carried("warpbox"), 2);
  EXPECT_EQ(core::prefs::coins, 20);
}

// A name missing from the table charges nothing and adds nothing. The screen returned shows
// shopmenu again.
TEST_F(Shop, AGoodTheShopDoesNotSellBuysNothing) {
  core::prefs::coins = 5000;
  const core::menus::screen next = core::shop::buy("rocket");
  EXPECT_EQ(core::prefs::coins, 5000);
  EXPECT_TRUE(core::inventory::inv.items.empty());
  ASSERT_NE(next.show.target<core::menus::screen (*)()>(), nullptr);
  EXPECT_EQ(*next.show.target<core::menus::screen (*)()>(), &core::shop::shopmenu) << "back to the shop";
}

// add_to replaces a good in its place, or appends a new one, stored as price, "||", description.
// open() brings back the five goods. With the table emptied, the menu still offers go back.
TEST_F(Shop, TheGoodsTable) {
  core::shop::open();
  core::shop::add_to("defuser", "cheaper", 10);
  core::shop::add_to("rocket", "new", 3);
  std::vector<std::string> names;
  for (const auto& [name, value] : core::shop::shop) names.push_back(name);
  EXPECT_THAT(names, ElementsAre("bomb", "warpbox", "defuser", "extra_life", "neutralizer", "rocket"));
  EXPECT_EQ(core::shop::shop[2].second, "10||cheaper") << "replaced in its place";
  core::shop::open();
  EXPECT_EQ(core::shop::shop.size(), 5u);
  EXPECT_EQ(core::shop::shop[2].second, "100||These small devices will defuse bombs with an 8 tile radius");
  core::shop::shop.clear();
  keys().when(intro(0), {K_DOWN, K_DOWN, K_ESCAPE}).when(main_intro, {K_ESCAPE});
  expect_exited(show({core::shop::shopmenu}));
  EXPECT_THAT(said_from(intro(0)), testing::Contains("go back"));
}

}  // namespace
