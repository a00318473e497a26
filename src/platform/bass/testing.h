// Test seam of the BASS-shaped layer's device calls: make a call fail with a
// chosen error code, see which calls were made, and put the layer back.
#pragma once

#include <string>
#include <vector>

namespace platform::bass::testing {

enum class Call { SetConfig, Init, Start, Stop };

// The next call of that kind fails with `code` before doing anything (it is
// still recorded). Several injections of one kind queue up.
void fail_next(Call call, int code);

// The device calls made since the last reset, in order, with their arguments:
//   "BASS_SetConfig(1, 1)", "BASS_Init(1, 44100, 0, null, null)",
//   "BASS_Start()", "BASS_Stop()"
// (a pointer argument reads "null" or "set").
const std::vector<std::string>& calls();
int count(Call call);

// While on, devices -1 and 1 open as "no sound" (device 0) while still
// answering as the default device, so engine code that starts the default
// device runs without output and with streams following the test's clock.
void set_default_device_silent(bool on);

// Frees the device if one is initialised, drops pending failures and the call
// record, clears the error code, turns the silent default off and forgets the
// decoded sounds kept.
void reset();

}  // namespace platform::bass::testing
