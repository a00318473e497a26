// The game's menus.
#pragma once

namespace core::menus {

// The test build's cheat menu: blocks until it is done or cancelled.
void cheatmenu();

}  // namespace core::menus
