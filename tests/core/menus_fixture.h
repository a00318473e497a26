// Shared set-up of the menu and shop tests: the run harness, the scripted
// boxes and desktop, keys that answer what is said, and the chain of menus run
// until the process ends (by the game's own exit, or by the window closed
// when nothing ended it).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/menus.h"
#include "core/prefs.h"
#include "dazuz/dazuz.h"
#include "platform/system.h"
#include "support/run_harness.h"
#include "support/scripted_desktop.h"
#include "support/spoken_keys.h"
#include "tools/key_hold.h"

namespace menutest {

using Texts = std::vector<std::string>;

// Key lists: `times` presses of one key; two lists one after the other.
inline std::vector<int> repeat(int key, int times) { return std::vector<int>(static_cast<std::size_t>(times), key); }
inline std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline const std::string main_intro =
    "Welcome! Arrows move in this menu. Page up or page down raise or lower the music, return activates the "
    "selected option";

class MenuTest : public ::testing::Test {
 protected:
  explicit MenuTest(testsupport::RunHarness::Options options = {}, int grace_pumps = 2000) :
      run(std::move(options)), grace_(grace_pumps) {
    // The repeating keys are polled once while up, as a menu shown earlier in
    // the program would have: a key's first poll finding it held waits for
    // the repeat delay.
    for (int key : {dazuz::K_UP, dazuz::K_DOWN, dazuz::K_PAGEUP, dazuz::K_PAGEDOWN}) {
      tools::key_hold::key_holding(key);
    }
  }

  // The keys of the test (made on first use).
  testsupport::SpokenKeys& keys() {
    if (!keys_) keys_.emplace(run, grace_);
    return *keys_;
  }
  // Fresh keys for the next case of a table.
  testsupport::SpokenKeys& fresh_keys() {
    keys_.reset();
    return keys();
  }

  // Shows the chain from `first` until the process ends (its status) or the
  // keys leave it running (no value).
  std::optional<int> show(core::menus::screen first) {
    try {
      core::menus::show_screens(std::move(first));
      ADD_FAILURE() << "the chain of menus returned";
    } catch (const platform::ProcessEnded& end) {
      return end.status;
    } catch (const testsupport::SpokenKeys::LeftRunning&) {
    }
    return std::nullopt;
  }

  // Ended by the game itself, every step taken.
  void expect_exited(const std::optional<int>& status) {
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(keys().closed()) << "the chain did not end by itself";
    EXPECT_EQ(keys().steps_left(), 0u);
  }
  // Every step taken, then left running.
  void expect_left_running(const std::optional<int>& status) {
    EXPECT_EQ(status, std::nullopt);
    EXPECT_TRUE(keys().closed()) << "the chain ended by itself";
    EXPECT_EQ(keys().steps_left(), 0u);
  }

  std::string save_file() { return core::prefs::savepath() + "/.dodero.DovevidEzezav"; }
  bool saved() { return std::filesystem::exists(save_file()); }

  // The texts said from the first one containing `from` on.
  Texts said_from(const std::string& from) {
    Texts all = run.texts();
    Texts out;
    bool on = false;
    for (auto& t : all) {
      on = on || t.find(from) != std::string::npos;
      if (on) out.push_back(t);
    }
    return out;
  }
  bool was_said(const std::string& text) {
    for (const auto& t : run.texts()) {
      if (t == text) return true;
    }
    return false;
  }

  testsupport::RunHarness run;
  testsupport::ScriptedDesktop desktop;

 private:
  int grace_;
  std::optional<testsupport::SpokenKeys> keys_;
};

}  // namespace menutest
