/*
 * Chains onto the window's existing on_pump and runs it first. Once the untimed script is empty,
 * it scans new speech for the next step's text and queues that step's keys.
 */
#include "support/spoken_keys.h"

#include <utility>

namespace testsupport {

SpokenKeys::SpokenKeys(RunHarness& run, int grace_pumps) :
    run_(run), previous_(run.engine.window().on_pump), seen_(run.speech->spoken.size()), grace_(grace_pumps) {
  run_.engine.window().on_pump = [this] { on_pump(); };
}

SpokenKeys::~SpokenKeys() { run_.engine.window().on_pump = previous_; }

SpokenKeys& SpokenKeys::when(std::string heard, std::vector<int> keys) {
  steps_.push_back({std::move(heard), std::move(keys)});
  return *this;
}

void SpokenKeys::on_pump() {
  if (previous_) previous_();
  auto& window = run_.engine.window();
  // Waiting for frames_left to reach 0 keeps a step from matching until the previous step's keys
  // are all handed out.
  if (window.frames_left() > 0 || closed_) return;
  const auto& spoken = run_.speech->spoken;
  if (next_ < steps_.size()) {
    for (; seen_ < spoken.size(); ++seen_) {
      if (spoken[seen_].text.find(steps_[next_].heard) == std::string::npos) continue;
      // Moving seen_ past the matched line keeps one line from satisfying two steps.
      ++seen_;
      for (int key : steps_[next_].keys) {
        window.add_frame({ScriptedWindow::key_down(key)});
        window.add_frame({ScriptedWindow::key_up(key)});
      }
      ++next_;
      idle_ = 0;
      return;
    }
  }
  // idle_ restarts at each step taken, so the grace counts only the pumps since the last step.
  if (++idle_ > grace_) {
    closed_ = true;
    throw LeftRunning{};
  }
}

}  // namespace testsupport
