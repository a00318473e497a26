// Where the run places obstacles and items around the player on its timers.
#include "core/game/steps.h"

namespace core::game::steps {

void random_hazard() {}

void timed_spawns() {}

}  // namespace core::game::steps
