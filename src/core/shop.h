// The shop: inventory goods for the coins earned in runs. What is bought goes
// into the inventory, which is never saved (the greeting says so); the coins
// spent reach the save file with the next save of the preferences.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/menus.h"

namespace core::shop {

// The goods in the order they were added (the menu's order): each good's
// name (also its menu entry's name and the inventory's item name) and its
// value text, the price in decimal, "||", then the description.
extern std::vector<std::pair<std::string, std::string>> shop;

// Stores the good; a name already there gets the new value in its old place.
void add_to(const std::string& name, const std::string& description, long long price);
// The five goods, afresh (start-up calls it once).
void open();

// The goods as a menu with the shop's own music. Leads to buy() for a good,
// to the main menu on Escape or "go back".
menus::screen shopmenu();
// One unit of the good, when the coins suffice; then the shop again or, when
// the player wants nothing else, the main menu. A name the shop does not
// sell buys nothing and leads back to the shop.
menus::screen buy(const std::string& what);

}  // namespace core::shop
