// The engine's user interface: its audio menu and its text-entry prompt.
// Including it creates nothing and touches no engine state.
#pragma once

#include "dazuz/ui/menu.h"
#include "dazuz/ui/virtualinput.h"
#include "dazuz/utils/utils.h"

namespace dazuz::ui {

using menu::Menu;
using menu::YesNoMenu;
using virtualinput::VirtualInput;

}  // namespace dazuz::ui
