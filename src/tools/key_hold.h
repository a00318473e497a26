// Key repeat for blocking loops that poll the keyboard once per turn: a held
// key reports at once, again after an initial delay, then at a fixed
// interval. One record per key code ever polled, shared by every caller for
// the life of the process.
#pragma once

#include <vector>

#include "dazuz/utils/timer.h"

namespace tools::key_hold {

class key_hold {
 public:
  key_hold(int _key_code, long long _delay, long long _repeat);

  // Held state at the last poll.
  bool status;
  // 0: nothing reported since the key was last seen up; 1: this hold reported.
  int key_flag;
  int key_code;
  long long delay;   // ms from the first report of a hold to its first repeat
  long long repeat;  // ms between later repeats
  // ms that must pass on key_timer before the next report.
  long long repeat_time;
  dazuz::utils::timer::Timer key_timer;

  // Polls the key once (the engine's held state from its last pump).
  bool pressing();
};

// Records in creation order; never removed while the program runs.
extern std::vector<key_hold> key_holds;

// The key's record polled once; the first call for a key makes its record
// with delay and repeat, later calls keep the first caller's timing.
bool key_holding(int key, long long delay = 500, long long repeat = 50);

// Forgets every record (tests).
void reset_key_holds();

}  // namespace tools::key_hold
