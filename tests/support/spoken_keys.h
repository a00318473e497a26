// Keys that answer what the game says, as a player does: each step waits for
// a spoken line containing its text, then presses its keys one after the
// other (each down in one pump, up in the next). A step looks only at lines
// said after the previous step's keys were all handed out (the first step:
// after the SpokenKeys was made).
//
// After a grace of pumps with no step taken (all taken, or one whose line
// never comes) the pump throws LeftRunning, so a menu chain that goes on ends
// the test without stopping the engine; closed() and steps_left() tell what
// happened.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "support/run_harness.h"

namespace testsupport {

class SpokenKeys {
 public:
  // Thrown out of the pump when the grace has run out.
  struct LeftRunning {};

  explicit SpokenKeys(RunHarness& run, int grace_pumps = 20000);
  ~SpokenKeys();
  SpokenKeys(const SpokenKeys&) = delete;
  SpokenKeys& operator=(const SpokenKeys&) = delete;

  SpokenKeys& when(std::string heard, std::vector<int> keys);

  std::size_t steps_left() const { return steps_.size() - next_; }
  // The grace ran out: nothing ended the chain.
  bool closed() const { return closed_; }

 private:
  struct Step {
    std::string heard;
    std::vector<int> keys;
  };
  void on_pump();

  RunHarness& run_;
  std::function<void()> previous_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::size_t seen_ = 0;  // spoken lines already looked at
  int grace_;
  int idle_ = 0;
  bool closed_ = false;
};

}  // namespace testsupport
