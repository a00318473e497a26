#include "core/menus.h"

namespace core::menus {

void cheatmenu() {}

}  // namespace core::menus
