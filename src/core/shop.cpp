/*
 * Holds the shop's goods as name/value pairs, where each value is the text "price||description".
 * open() refills that list, shopmenu builds a menu from it, and buy charges coins and hands over
 * the item. Both screens return the next menus::screen to run instead of calling one another, and
 * purchases go through prefs::add_coins and inventory::inv.
 */
#include "core/shop.h"

#include <algorithm>
#include <string>

#include "core/globals.h"
#include "core/inventory.h"
#include "core/menustuff.h"
#include "core/prefs.h"
#include "tools/dlgs.h"
#include "tools/functions.h"

namespace core::shop {

std::vector<std::pair<std::string, std::string>> shop;

namespace {

using Goods = std::vector<std::pair<std::string, std::string>>;

// This is a linear search by exact name. add_to never stores a name twice, so the first match is
// the only one.
Goods::iterator find(const std::string& name) {
  return std::find_if(shop.begin(), shop.end(), [&](const auto& good) { return good.first == name; });
}

// The value text's price: the whole number before the first "||".
long long price_of(const std::string& value) { return tools::string_to_number(value.substr(0, value.find("||"))); }

// Its description: everything after the first "||".
std::string description_of(const std::string& value) {
  const auto separator = value.find("||");
  // A value without a separator has an empty description.
  return separator == std::string::npos ? "" : value.substr(separator + 2);
}

}  // namespace

// For example, add_to("bomb", "x", 25) stores "25||x". Adding an existing name replaces its value
// in place, so the list order stays the same.
void add_to(const std::string& name, const std::string& description, long long price) {
  std::string value = std::to_string(price) + "||" + description;
  if (auto good = find(name); good != shop.end()) {
    good->second = std::move(value);
  } else {
    shop.emplace_back(name, std::move(value));
  }
}

void open() {
  // Clearing first means each call leaves exactly these five goods, in the menu order given below.
  shop.clear();
  add_to("bomb",
         "A bomb will fall from the sky when this item is activated and will knock out any live animals and will "
         "destroy objects near it such as blades",
         25);
  add_to("warpbox",
         "This is a small vest like contraption with a box on the left shoulder outline. When these are activated "
         "you will warp back 10 tiles",
         50);
  add_to("defuser", "These small devices will defuse bombs with an 8 tile radius", 100);
  add_to("extra_life",
         "We all die because that's part of life and death is of course inevitable. One of these hi-tech devices "
         "will protect you from dieing once after activating",
         200);
  add_to("neutralizer",
         "These state of the art devices will set you back quite a bit of money, but these will blast anything on "
         "the board within 100 tiles away!",
         1000);
}

menus::screen shopmenu() {
  auto m = menustuff::setupmenu(true);
  // m.mus may be empty, and the music is switched only when it is present.
  if (m.mus) {
    m.mus->close();
    m.mus->load("shop.ogg");
    m.mus->volume(-10);
  }
  m.open_sound = "shopopen.ogg";
  for (const auto& [name, value] : shop) {
    m.add_item_tts(name + " for " + std::to_string(price_of(value)) + " coins. Description: " + description_of(value),
                   name);
  }
  m.add_item_tts("go back", "back");
  const auto* chosen = m.run("Select an item to purchase. You currently have " + std::to_string(prefs::coins) +
                             " coins. Please note: items do not save, so only buy what you plan to use!");
  // A cancelled menu returns no choice and is treated like "go back".
  if (!chosen || chosen->name == "back") {
    // Silent when the pack has no such sound.
    globals::p().play_stationary("shopclose.ogg", false);
    return {menus::mainmenu};
  }
  // The chosen name is captured by value, so buy can run after the menu and its items are gone.
  return {[what = chosen->name] { return buy(what); }};
}

menus::screen buy(const std::string& what) {
  const auto good = find(what);
  // If the name is no longer in the list, for example after shop was cleared, the player goes back
  // to the shop menu instead.
  if (good == shop.end()) return {shopmenu};
  const long long price = price_of(good->second);
  // An exact balance is enough: 100 coins buys a defuser at 100 and leaves 0.
  if (prefs::coins < price) {
    tools::dlgs::dlg("Not enough coins. " + what + " costs " + std::to_string(price) + " coins and you only have " +
                     std::to_string(prefs::coins) + " coins");
    return {shopmenu};
  }
  globals::p().play_stationary("shopbuy.ogg", false);
  prefs::add_coins(-price);
  inventory::inv.give(what, 1);
  const int answer = menustuff::yes_no("congratulations! You bought a " + what + ". Your new coin balance is " +
                                           std::to_string(prefs::coins) + ". Anything else, " +
                                           prefs::name.value_or("") + "?",
                                       "yes", "I'm good for now");
  // Only the first answer ("yes") returns to the shop; anything else goes to the main menu.
  if (answer == 1) return {shopmenu};
  tools::dlgs::dlg("moving on");
  return {menus::mainmenu};
}

}  // namespace core::shop
