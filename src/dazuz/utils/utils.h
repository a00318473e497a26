// The engine's utilities: the timer and the point and heading helpers.
// The timer module is reachable as dazuz::utils::timer and its class as
// dazuz::utils::Timer; the rotation module as dazuz::utils::rotation.
// Also the single-instance check (dazuz::utils::InstanceChecker) and number
// words (dazuz::utils::number_to_words, the function).
#pragma once

#include "dazuz/utils/instance_checker.h"
#include "dazuz/utils/number_to_words.h"
#include "dazuz/utils/rotation.h"
#include "dazuz/utils/timer.h"

namespace dazuz::utils {

using instance_checker::InstanceChecker;
using timer::Timer;

}  // namespace dazuz::utils
