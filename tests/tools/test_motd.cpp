// The message of the day through the real engine pump (the manual clock
// moving 1 ms per pump), the silent device and a recording speech output;
// remembered in the preferences, which are saved in a scratch home folder.
#include "tools/motd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/prefs.h"
#include "support/env_scope.h"
#include "tools/dlgs.h"
#include "ui_fixture.h"

using namespace dazuz;  // key codes
using namespace uitest;
using Texts = std::vector<std::string>;

namespace {

class MotdTest : public UiTest {
 protected:
  MotdTest() : UiTest({{"newmotd.ogg", 0.4}, {"dlg.ogg", 0.3}}) {
    engine.window().advance_on_pump(&clock, 0.001);
    tools::motd::webmotd.clear();
  }
  ~MotdTest() override {
    tools::motd::webmotd.clear();
    tools::dlgs::reset();
  }

  // Shows the message, the player holding A to close the dialog.
  void show() {
    engine.window().script({{ScriptedWindow::key_down(K_a)}});
    tools::motd::copmotd();
    engine.window().script({{ScriptedWindow::key_up(K_a)}});
    while (engine.window().frames_left() > 0) dazuz::process_events();
  }

 private:
  testsupport::EnvScope home_{"HOME", dir.path()};
};

TEST_F(MotdTest, ANewMessageIsShownOnceAndRemembered) {
  tools::motd::webmotd = "Servers move on Friday.";
  show();
  EXPECT_EQ(started(), (Texts{"newmotd.ogg", "dlg.ogg"})) << "the cue, then the dialog";
  EXPECT_EQ(said(), Texts{"Servers move on Friday."});
  EXPECT_EQ(core::prefs::motdhash, "Servers move on Friday.");

  const int pumps = engine.window().pumps;
  tools::motd::copmotd();
  EXPECT_EQ(engine.window().pumps, pumps) << "nothing the second time";
  EXPECT_TRUE(started().empty());
  EXPECT_TRUE(said().empty());

  // Saved with the preferences, remembered at the next start.
  core::prefs::save_prefs();
  core::prefs::reset();
  core::prefs::load_prefs();
  tools::motd::copmotd();
  EXPECT_TRUE(said().empty());
}

// Any difference makes a message new; no message at all is never new.
TEST_F(MotdTest, AnyDifferenceCountsAsNew) {
  struct Case {
    const char* name;
    std::string remembered, message;
    bool shown;
  };
  const Case cases[] = {
      {"the same text", "Hello", "Hello", false},
      {"letter case", "Hello", "hello", true},
      {"a trailing space", "Hello", "Hello ", true},
      {"an empty message after a remembered one", "Hello", "", false},
      {"both empty", "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core::prefs::motdhash = c.remembered;
    tools::motd::webmotd = c.message;
    show();
    const Texts sounds = c.shown ? Texts{"newmotd.ogg", "dlg.ogg"} : Texts{};
    const Texts spoken = c.shown ? Texts{c.message} : Texts{};
    EXPECT_EQ(started(), sounds);
    EXPECT_EQ(said(), spoken);
    EXPECT_EQ(core::prefs::motdhash, c.shown ? c.message : c.remembered);
  }
}

TEST_F(MotdTest, AMissingCueStillShowsTheMessage) {
  dazuz::reset_global_resource_file();
  tools::motd::webmotd = "No sounds today";
  show();
  EXPECT_TRUE(started().empty());
  EXPECT_EQ(said(), Texts{"No sounds today"});
  EXPECT_EQ(core::prefs::motdhash, "No sounds today");
}

}  // namespace
