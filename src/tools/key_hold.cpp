/*
 * key_holding finds or appends the key's record and polls it. Each poll reports only after
 * repeat_time has run on the record's timer: a poll with the key up zeroes that wait, a hold's
 * first report sets it to delay, later reports set it to repeat.
 */
#include "tools/key_hold.h"

#include "dazuz/dazuz.h"

namespace tools::key_hold {

std::vector<key_hold> key_holds;

key_hold::key_hold(int _key_code, long long _delay, long long _repeat)
    : status(false), key_flag(0), key_code(_key_code), delay(_delay), repeat(_repeat), repeat_time(_delay) {}

bool key_hold::pressing() {
  status = dazuz::key_down(key_code);
  if (!status) {
    repeat_time = 0;
    key_timer.restart();
    key_flag = 0;
    return false;
  }
  // With delay 500 and repeat 50, a hold reports at 0, 500, 550 and 600 ms.
  if (key_timer.elapsed() < repeat_time) return false;
  if (key_flag == 0) {
    key_flag = 1;
    repeat_time = delay;
  } else {
    repeat_time = repeat;
  }
  key_timer.restart();
  return true;
}

bool key_holding(int key, long long delay, long long repeat) {
  for (auto& record : key_holds) {
    if (record.key_code == key) return record.pressing();
  }
  key_holds.emplace_back(key, delay, repeat);
  return key_holds.back().pressing();
}

void reset_key_holds() { key_holds.clear(); }

}  // namespace tools::key_hold
