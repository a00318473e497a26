// The tutorial's lessons, one frame at a time.
#include "core/game.h"

namespace core::game {

void tutorial_loop() {}

}  // namespace core::game
