// Runs the engine headless for a test: a scripted window in place of SDL,
// the BASS layer's default device silent (streams follow the test's clock),
// and the end of the process thrown as platform::ProcessEnded. Everything is
// put back when the scope ends.
#pragma once

#include "support/scripted_window.h"

namespace testsupport {

class HeadlessEngine {
 public:
  // With `start`, also runs dazuz::initialize() and dazuz::show_window().
  explicit HeadlessEngine(bool start = true);
  ~HeadlessEngine();
  HeadlessEngine(const HeadlessEngine&) = delete;
  HeadlessEngine& operator=(const HeadlessEngine&) = delete;

  ScriptedWindow& window() { return *window_; }

 private:
  ScriptedWindowScope window_;
};

}  // namespace testsupport
