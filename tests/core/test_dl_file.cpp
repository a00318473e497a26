// The download wait through the real engine pump on the scripted window, the
// manual clock (each pass's millisecond of sleep moves it), the silent device,
// a recording speech output, scripted boxes, and a loopback server started by
// each test. The end of the program is thrown as ProcessEnded.
#include "core/dl_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/system.h"
#include "support/http_fixture.h"
#include "support/recording_backend.h"
#include "support/scripted_desktop.h"
#include "tools/dlgs.h"
#include "tools/ui_fixture.h"

using namespace dazuz;  // key codes
using namespace uitest;
using core::downloader::Downloader;
using testsupport::HttpFixture;
using Texts = std::vector<std::string>;

namespace {

const std::string say = "Downloading brisvane version 1.7, please wait. Press space for percentage";
const std::string finished = "Update downloaded. To apply the update, extract brisvane_win.zip located in this directory";

class DlFileTest : public UiTest {
 protected:
  HttpFixture server;
  testsupport::ScriptedDesktop desktop;
  testsupport::TempFolder downloads;

  DlFileTest() : UiTest({{"progress.ogg", 0.5}, {"dlg.ogg", 0.3}}) {
    engine.window().advance_on_pump(&clock, 0.001);
    on_each_pass(nullptr);
  }
  ~DlFileTest() override {
    core::dl_file::reset();
    tools::dlgs::reset();
  }

  // The wait sleeps through the manual clock: each sleep moves it, lets the
  // download's worker run, then does `then`.
  void on_each_pass(std::function<void()> then) {
    platform::set_sleep([this, then](double seconds) {
      clock.advance(seconds);
      std::this_thread::yield();
      if (then) then();
    });
  }

  std::string url() const { return server.base_url() + "/downloads/brisvane_win.zip"; }
  std::string target() const { return downloads / "brisvane_win.zip"; }
  bool target_exists() const { return std::filesystem::exists(target()); }
  bool folder_empty() const { return std::filesystem::is_empty(downloads.path()); }

  // Runs dl_file to the end of the program; its exit status.
  int run_to_exit(bool quiet, const std::string& finished_text) {
    try {
      core::dl_file::dl_file(url(), target(), quiet, say, finished_text);
    } catch (const platform::ProcessEnded& end) {
      return end.status;
    }
    ADD_FAILURE() << "dl_file returned";
    return -1;
  }
  int tones() {
    int n = 0;
    for (const auto& name : started()) n += name == "progress.ogg";
    return n;
  }
};

TEST_F(DlFileTest, OnePassPlaysTheToneAndSaysThePercentage) {
  struct Case {
    const char* name;
    long long count, size, total;  // the progress report; count < 0: none yet
    bool tone;
    double pitch;  // of the tone, when it plays
    std::string spoken;
  };
  const double lowest = 100.0 / 8000, highest = 16 * 44100.0 * 100 / 8000;  // the tone is an 8000 Hz file
  const Case cases[] = {
      {"nothing counted yet", -1, 0, 0, false, 0, "0 percent"},
      {"the report before the first block", 0, 8192, 10000, false, 0, "0 percent"},
      {"one block of 10000 bytes", 1, 8192, 10000, true, 163.84, "82.0 percent"},
      {"the last block of 10000 bytes", 2, 8192, 10000, true, 327.68, "164.0 percent"},
      {"a half rounds to the even neighbour below", 1, 25, 200, true, 25, "12.0 percent"},
      {"a half rounds to the even neighbour above", 1, 27, 200, true, 27, "14.0 percent"},
      {"no announced size: negative, no tone", 1, 8192, -1, false, 0, "-819200.0 percent"},
      {"far above what the layer plays", 1000, 8192, 1, true, highest, "819200000.0 percent"},
      {"far below what the layer plays", 1, 1, 1'000'000'000'000, true, lowest, "0.0 percent"},
  };
  core::dl_file::percent_sound().load("progress.ogg");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Downloader d;
    if (c.count >= 0) d._progress(c.count, c.size, c.total);
    engine.window().script(press(K_SPACE));
    core::dl_file::percent_sound().pitch(100);
    EXPECT_TRUE(core::dl_file::dl_handler(d, "done"));
    EXPECT_EQ(tones(), c.tone ? 1 : 0);
    if (c.tone) {
      EXPECT_NEAR(core::dl_file::percent_sound().pitch(), c.pitch, 1e-3 * c.pitch);
    }
    EXPECT_EQ(said(), Texts{c.spoken});
    EXPECT_TRUE(desktop.boxes->shown.empty());
    dazuz::process_events();  // the Space key's release
  }
  EXPECT_EQ(core::dl_file::sound_percent(25), 50);
  EXPECT_EQ(core::dl_file::sound_percent(100), 200);
}

// The tone is a sound of the running back-end, made once.
TEST_F(DlFileTest, TheToneIsASoundOfTheRunningBackEnd) {
  core::dl_file::reset();
  testsupport::RecordingBackendScope backend;
  Downloader d;
  d._progress(1, 8192, 10000);
  for (int pass = 0; pass < 2; ++pass) EXPECT_TRUE(core::dl_file::dl_handler(d, "done"));
  EXPECT_EQ(backend.calls(), (Texts{"make", "pitch 163.84", "play", "pitch 163.84", "play"}));
  core::dl_file::reset();
}

TEST_F(DlFileTest, ACompleteDownloadIsShownAndEndsTheProgram) {
  const std::string bytes(10000, 'z');
  server.push_reply({.status = 200, .body = bytes});
  // The first pass waits in its sleep until the file is in place, then
  // Space: that pass reads the last report's percentage, and success can
  // only be seen after it.
  bool pressed = false;
  on_each_pass([&] {
    if (pressed) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!target_exists() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    pressed = true;
    engine.window().script(press(K_SPACE));
  });
  EXPECT_EQ(run_to_exit(false, finished), 0);
  EXPECT_TRUE(pressed);
  EXPECT_EQ(said(), (Texts{say, "164.0 percent"}));
  EXPECT_NEAR(core::dl_file::percent_sound().pitch(), 327.68, 1e-3);
  EXPECT_GT(tones(), 0);
  ASSERT_EQ(desktop.boxes->shown.size(), 1u);
  EXPECT_EQ(desktop.boxes->shown[0].kind, "message");
  EXPECT_EQ(desktop.boxes->shown[0].title, "Complete");
  EXPECT_EQ(desktop.boxes->shown[0].text, finished);
  EXPECT_EQ(downloads.read("brisvane_win.zip"), bytes);
}

TEST_F(DlFileTest, QuietOrWithoutACompletionTextNoBoxIsShown) {
  struct Case {
    const char* name;
    bool quiet;
    std::string finished;
    Texts spoken;
  };
  const Case cases[] = {
      {"quiet", true, finished, {}},
      {"an empty completion text", false, "", {say}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.push_reply({.status = 200, .body = "PK"});
    EXPECT_EQ(run_to_exit(c.quiet, c.finished), 0);
    EXPECT_EQ(said(), c.spoken);
    EXPECT_TRUE(desktop.boxes->shown.empty());
    EXPECT_EQ(downloads.read("brisvane_win.zip"), "PK");
  }
}

TEST_F(DlFileTest, AnUnannouncedSizePlaysNoTone) {
  server.push_reply({.status = 200, .body = std::string(20000, 'z'), .announce_length = false});
  EXPECT_EQ(run_to_exit(false, finished), 0);
  EXPECT_EQ(tones(), 0);
  EXPECT_EQ(said(), Texts{say});
  EXPECT_EQ(desktop.boxes->shown.size(), 1u);
  EXPECT_EQ(downloads.read("brisvane_win.zip"), std::string(20000, 'z'));
}

TEST_F(DlFileTest, SpaceBeforeAnyDataSaysZero) {
  server.push_reply({.body = "", .stall = true});
  engine.window().script(idle(1) + press(K_SPACE) + Frames{{ScriptedWindow::quit_event()}});
  EXPECT_THROW(core::dl_file::dl_file(url(), target(), false, say, finished), platform::ProcessEnded);
  EXPECT_EQ(said(), (Texts{say, "0 percent"}));
  EXPECT_EQ(tones(), 0);
  EXPECT_TRUE(desktop.boxes->shown.empty());
  EXPECT_TRUE(folder_empty()) << "the stopped download left nothing";
}

TEST_F(DlFileTest, AFailedDownloadIsReportedAndTheWaitReturns) {
  server.push_reply({.status = 404, .body = "no such file"});
  // A held A closes the dialog at once.
  engine.window().script({{ScriptedWindow::key_down(K_a)}});
  core::dl_file::dl_file(url(), target(), false, say, finished);
  const Texts spoken = said();
  ASSERT_EQ(spoken.size(), 2u);
  EXPECT_EQ(spoken[0], say);
  EXPECT_NE(spoken[1].find("404"), std::string::npos) << spoken[1];
  EXPECT_EQ(started(), Texts{"dlg.ogg"}) << "no tone, the dialog's cue";
  EXPECT_TRUE(desktop.boxes->shown.empty());
  EXPECT_TRUE(folder_empty());
}

}  // namespace
