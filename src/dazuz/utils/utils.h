// The engine's utilities: the timer and the point and heading helpers.
// The timer module is reachable as dazuz::utils::timer and its class as
// dazuz::utils::Timer; the rotation module as dazuz::utils::rotation.
#pragma once

#include "dazuz/utils/rotation.h"
#include "dazuz/utils/timer.h"

namespace dazuz::utils {

using timer::Timer;

}  // namespace dazuz::utils
