// The update check against a loopback server started by each test, through
// the real engine pump on the scripted window (the manual clock moving 1 ms
// per pump), the silent device, a recording speech output, a recording
// clipboard and scripted boxes. The player holds A, which closes every
// dialog at once; the yes/no question's keys come once it has been asked.
// The end of the program is thrown as ProcessEnded.
#include "core/update_checker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/dl_file.h"
#include "platform/clock.h"
#include "platform/system.h"
#include "support/env_scope.h"
#include "support/http_fixture.h"
#include "support/scripted_desktop.h"
#include "tools/dlgs.h"
#include "tools/motd.h"
#include "tools/ui_fixture.h"

using namespace dazuz;  // key codes
using namespace uitest;
using testsupport::HttpFixture;
using testsupport::HttpReply;
namespace update = core::update_checker;
using Texts = std::vector<std::string>;

namespace {

// Prefix spoken when a reply cannot be read as a result. The failing rows below add the reply body
// after it, cut to its first 200 characters, while a server that cannot be reached speaks nothing
// at all.
const std::string could_not_connect =
    "Could not connect to Vantok Productions. This could be a network error or your computer is not connected to "
    "the internet. Network response: ";
// The offer spoken for version 1.7. It is always the first text said when a reply names 1.7 and
// the check is not asked again from the menu.
const std::string offer_17 =
    "There is an update available. Brisvane Dorrelay version 1.7 is ready to be downloaded and installed. Press "
    "enter to download the update";
// The yes/no prompt text. answer_question_with watches for it as the latest spoken text before it
// scripts any answer keys.
const std::string question = "Copy download link to clipboard?";

// Each test gets its own loopback server, recording desktop doubles and two environment overrides.
// The overrides point the checker at that server and point HOME at the scratch folder, so save
// files land where saved() looks.
class UpdateCheckTest : public UiTest {
 protected:
  HttpFixture server;
  testsupport::ScriptedDesktop desktop;
  // Members are built in declaration order, so server already exists when its base_url() is read
  // here. dir comes from the UiTest base, which is constructed before any of these members.
  testsupport::EnvScope server_env{"BRISVANE_SERVER_URL", server.base_url()};
  testsupport::EnvScope home_env{"HOME", dir.path()};

  // Registers the cue sounds that the check and its dialogs can start, so started() can report
  // them by name.
  UpdateCheckTest()
      : UiTest({{"dlg.ogg", 0.05},
                {"newmotd.ogg", 0.05},
                {"menu_question.ogg", 0.05},
                {"menu_move.ogg", 0.05},
                {"menu_select.ogg", 0.05},
                {"menu_back.ogg", 0.05},
                {"progress.ogg", 0.05}}) {
    // Clears checker state that an earlier test may have left. The "before" message is a marker,
    // so a test can tell whether a reply overwrote it.
    update::reset();
    tools::motd::webmotd = "before";
    // Each pump moves the manual clock by 1 ms, so any timed wait inside the check reaches its end
    // without real time passing.
    engine.window().advance_on_pump(&clock, 0.001);
    // A is already down in the first scripted frame, so the first dialog that appears closes at
    // once.
    engine.window().script({{ScriptedWindow::key_down(K_a)}});
  }
  // Resets the module-wide state that checks, downloads and dialogs leave behind, so the next test
  // starts from none of it.
  ~UpdateCheckTest() override {
    update::reset();
    tools::motd::webmotd.clear();
    core::dl_file::reset();
    tools::dlgs::reset();
  }

  // The question's keys, scripted once it has been asked (only the menu
  // sleeps between its turns).
  void answer_question_with(Frames keys) {
    // Cleared on each call, so a new question is watched for even after an earlier one was
    // answered.
    answered_ = false;
    // Replaces the platform sleep. Every sleep moves the clock by the seconds asked. The keys are
    // copied into the hook because it outlives this call.
    platform::set_sleep([this, keys](double seconds) {
      clock.advance(seconds);
      const Texts all = speech->texts();
      // The keys are scripted only when the question is the newest speech, and only once. The menu
      // sleeps on every turn, so without answered_ the keys would be queued again on each turn.
      if (!answered_ && !all.empty() && all.back() == question) {
        answered_ = true;
        engine.window().script(keys);
      }
    });
  }
  // Runs the check expecting the end of the program; its exit status.
  int check_to_exit(bool clear_motd = false) {
    // Ending the program is raised as ProcessEnded, which carries the exit status the check chose.
    try {
      update::CheckForUpdates(clear_motd);
    } catch (const platform::ProcessEnded& end) {
      return end.status;
    }
    // Getting here means CheckForUpdates returned instead of ending the program. The test fails
    // without stopping, and the -1 never equals the 0 the callers expect.
    ADD_FAILURE() << "the check returned";
    return -1;
  }
  // The save file under the fake HOME. Tests check it is absent to show the game ends without
  // saving.
  bool saved() const { return std::filesystem::exists(dir / ".Skelvanto/.dodero.DovevidEzezav"); }

 private:
  // Written only by the sleep hook set in answer_question_with.
  bool answered_ = false;
};

// Each row queues one reply, or none for offline. It then checks what was spoken, the three values
// kept from the reply, and that nothing reached the clipboard.
TEST_F(UpdateCheckTest, RepliesWithoutAnOffer) {
  // runs, newver and motd are the reply's first, second and third "||" fields as the check keeps
  // them. On failure they stay at the reset values from the loop.
  struct Case {
    const char* name;
    std::optional<HttpReply> reply;  // none: nothing listens
    Texts spoken;
    long long runs;
    std::string newver, motd;
  };
  // Has only two fields, so the row that uses it counts as a failed check even though its count is
  // valid.
  const std::string short_reply = "12||1.63";
  // Traced example: "12||1.63||Hello" keeps 12, "1.63" and "Hello" and offers nothing. "1.100" is
  // not newer because '1' sorts before '6'. A stalled server, a reply over 1 MiB and an offline
  // check all fail silently.
  const Case cases[] = {
      {"offline", std::nullopt, {}, 0, "", "before"},
      {"the same version", HttpReply{.status = 200, .body = "12||1.63||Hello"}, {}, 12, "1.63", "Hello"},
      {"1.100 is older in text order", HttpReply{.status = 200, .body = "12||1.100||Hello"}, {}, 12, "1.100", "Hello"},
      {"an older version", HttpReply{.status = 200, .body = "3||1.62||"}, {}, 3, "1.62", ""},
      {"white space around the count, more fields", HttpReply{.status = 200, .body = " 7 ||1.63||Hi||there"}, {}, 7,
       "1.63", "Hi"},
      {"the status is not looked at", HttpReply{.status = 500, .body = "12||1.63||Hello"}, {}, 12, "1.63", "Hello"},
      {"two fields", HttpReply{.status = 200, .body = short_reply}, {could_not_connect + short_reply}, 0, "", "before"},
      {"an empty body", HttpReply{.status = 200, .body = ""}, {could_not_connect}, 0, "", "before"},
      {"a count that is not a number", HttpReply{.status = 200, .body = "x||1.7||m"},
       {could_not_connect + "x||1.7||m"}, 0, "", "before"},
      {"a count too large", HttpReply{.status = 200, .body = "99999999999999999999||1.7||m"},
       {could_not_connect + "99999999999999999999||1.7||m"}, 0, "", "before"},
      {"a long body quoted by its first 200 characters", HttpReply{.status = 200, .body = std::string(500, 'b')},
       {could_not_connect + std::string(200, 'b')}, 0, "", "before"},
      // Nothing unprintable from the reply is spoken or kept.
      {"junk instead of a reply", HttpReply{.status = 200, .body = std::string("\x01\xff\x1b[2J\x7f\xc2\x85ok")},
       {could_not_connect + "\uFFFD\uFFFD\uFFFD[2J\uFFFD\uFFFDok"}, 0, "", "before"},
      {"control characters in the version and the message",
       HttpReply{.status = 200, .body = std::string("4||1.5\x07" "3||line\none\x00\xfe", 20)}, {}, 4, "1.5\uFFFD3",
       "line\none\uFFFD\uFFFD"},
      {"a stalled server", HttpReply{.body = "", .stall = true}, {}, 0, "", "before"},
      {"a reply over 1 MiB", HttpReply{.status = 200, .body = "12||1.63||Hello", .fill_to = (1u << 20) + 1}, {}, 0,
       "", "before"},
  };
  // Sets the check's timeouts once for the whole loop. The stalled-server row depends on them to
  // finish.
  update::check_timeouts = {0.5, 0.5, 0};
  // An address where nothing listens. The offline row swaps it in for the server URL.
  const std::string refused = "http://127.0.0.1:" + std::to_string(testsupport::refused_port());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset per row because a failed check keeps the last good values. Without the reset, a
    // failing row would see an earlier row's results.
    update::runs = 0;
    update::newver.clear();
    tools::motd::webmotd = "before";
    // Lives only for one iteration, so the fixture's server URL comes back when the row ends.
    std::optional<testsupport::EnvScope> offline;
    // The server answers in the order replies are pushed, one per row.
    if (c.reply) server.push_reply(*c.reply);
    else offline.emplace("BRISVANE_SERVER_URL", refused);
    update::CheckForUpdates();
    EXPECT_EQ(said(), c.spoken);
    EXPECT_EQ(update::runs, c.runs);
    EXPECT_EQ(update::newver, c.newver);
    EXPECT_EQ(tools::motd::webmotd, c.motd);
    // No row offers an update, so nothing is ever copied.
    EXPECT_TRUE(desktop.clipboard->text.empty());
  }
  // Collects the requests from every row. Only the first one's method and query are checked.
  const auto requests = server.requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/games.php?game=Brisvane&platform=Linux");
}

// The reply's version against the running "1.63", in plain text order,
// character by character: every row, offered or not.
TEST_F(UpdateCheckTest, AnUpdateIsOfferedForAVersionAfter163InTextOrder) {
  struct Case {
    std::string version;
    bool offered;
  };
  // Traced order: "1.63 " and "1.63a" share the running prefix and are longer, so they are newer.
  // " 1.63" starts with a space and "01.63" starts with '0', and both sort before '1'. "" sorts
  // before everything.
  const Case cases[] = {
      {"1.7", true},    {"1.64", true},  {"2", true},     {"10.0", true},   {"1.63 ", true},  {"1.63a", true},
      {"1.63.1", true}, {"1.63", false}, {"1.100", false}, {"1.62", false}, {"", false},     {" 1.63", false},
      {"01.63", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("[" + c.version + "]");
    server.push_reply({.status = 200, .body = "12||" + c.version + "||"});
    if (c.offered) {
      // Escape dismisses the question. Once an update is offered, the check still ends the program
      // with status 0.
      answer_question_with(press(K_ESCAPE));
      EXPECT_EQ(check_to_exit(), 0);
      const Texts spoken = said();
      ASSERT_FALSE(spoken.empty());
      EXPECT_EQ(spoken.front(), "There is an update available. Brisvane Dorrelay version " + c.version +
                                    " is ready to be downloaded and installed. Press enter to download the update");
      while (engine.window().frames_left() > 0) dazuz::process_events();
    } else {
      // Not offered: the check returns normally and speaks nothing.
      update::CheckForUpdates();
      EXPECT_EQ(said(), Texts{});
    }
    // The version is kept whether or not it is offered.
    EXPECT_EQ(update::newver, c.version);
  }
}

// The first reply is good and the second has a count that is not a number. The second leaves the
// first one's values in place.
TEST_F(UpdateCheckTest, AFailedCheckKeepsTheLastGoodReply) {
  server.push_reply({.status = 200, .body = "12||1.63||Hello"});
  server.push_reply({.status = 200, .body = "x||1.7||m"});
  update::CheckForUpdates();
  update::CheckForUpdates();
  EXPECT_EQ(update::runs, 12);
  EXPECT_EQ(update::newver, "1.63");
  EXPECT_EQ(tools::motd::webmotd, "Hello");
}

TEST_F(UpdateCheckTest, ElsewhereTheLinkIsOfferedAndTheGameEndsUnsaved) {
  struct Case {
    const char* name;
    std::string system;
    Frames keys;
    std::string copied;  // the file part of the address, "" for none
    Texts after_question;
  };
  // Here Down then Enter answers yes and Up then Enter answers no, as the spoken answers show.
  // Escape answers neither. An unknown system name gets the same treatment as Linux.
  const Case cases[] = {
      {"Linux, yes", "Linux", press(K_DOWN) + press(K_RETURN), "brisvane_win.zip",
       {"yes", "Link copied", "The game will now exit"}},
      {"Linux, no", "Linux", press(K_UP) + press(K_RETURN), "", {"no", "The game will now exit"}},
      {"Linux, Escape", "Linux", press(K_ESCAPE), "", {"The game will now exit"}},
      {"another system", "Haiku", press(K_DOWN) + press(K_RETURN), "brisvane_win.zip",
       {"yes", "Link copied", "The game will now exit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The name also becomes the request's platform query, which is checked at the end of each row.
    platform::set_platform_name(c.system);
    answer_question_with(c.keys);
    server.push_reply({.status = 200, .body = "12||1.7||"});
    EXPECT_EQ(check_to_exit(), 0);
    // Every row first speaks the offer, the unsupported-platform notice and the question. Only
    // what follows the question differs between rows.
    Texts spoken = {offer_17, "Sorry, downloads to your platform are not supported yet", question};
    spoken.insert(spoken.end(), c.after_question.begin(), c.after_question.end());
    EXPECT_EQ(said(), spoken);
    // After yes, the clipboard holds the server's base URL followed by /downloads/ and the archive
    // name. After no or Escape it stays empty.
    EXPECT_EQ(desktop.clipboard->text, c.copied.empty() ? "" : server.base_url() + "/downloads/" + c.copied);
    // The question is asked without playing menu_question.ogg.
    for (const auto& sound : started()) EXPECT_NE(sound, "menu_question.ogg") << "the question is asked without its cue";
    EXPECT_EQ(update::runs, 12);
    // The reply's third field is empty, so the kept message becomes "".
    EXPECT_EQ(tools::motd::webmotd, "");
    EXPECT_FALSE(saved());
    EXPECT_EQ(server.requests().back().target, "/games.php?game=Brisvane&platform=" + c.system);
    // Clears the clipboard and drains leftover scripted frames, so the next row starts with
    // neither.
    desktop.clipboard->text.clear();
    while (engine.window().frames_left() > 0) dazuz::process_events();
  }
}

// Passing true to the check speaks the message before the offer. The cue sounds then run
// newmotd.ogg, then dlg.ogg twice.
TEST_F(UpdateCheckTest, AskedAgainFromTheMenuTheMessageComesBeforeTheOffer) {
  // Answers no, so the clipboard stays untouched before the program ends.
  answer_question_with(press(K_UP) + press(K_RETURN));
  server.push_reply({.status = 200, .body = "12||1.7||Servers move on Friday."});
  EXPECT_EQ(check_to_exit(true), 0);
  const Texts spoken = said();
  ASSERT_GE(spoken.size(), 2u);
  EXPECT_EQ(spoken[0], "Servers move on Friday.");
  EXPECT_EQ(spoken[1], offer_17);
  const Texts sounds = started();
  ASSERT_GE(sounds.size(), 3u);
  EXPECT_EQ((Texts{sounds[0], sounds[1], sounds[2]}), (Texts{"newmotd.ogg", "dlg.ogg", "dlg.ogg"}));
  // The stored hash is the message text itself.
  EXPECT_EQ(core::prefs::motdhash, "Servers move on Friday.");
  EXPECT_FALSE(saved());
}

// With an empty message and no newer version, the check returns without speaking or starting any
// sound.
TEST_F(UpdateCheckTest, AskedAgainWithAnEmptyMessageShowsNothing) {
  server.push_reply({.status = 200, .body = "12||1.63||"});
  update::CheckForUpdates(true);
  EXPECT_TRUE(said().empty());
  EXPECT_TRUE(started().empty());
}

TEST_F(UpdateCheckTest, OnWindowsTheUpdateIsDownloadedAndTheGameEnds) {
  platform::set_platform_name("Windows");
  // The archive is written into the working folder, so the working folder is moved to the scratch
  // folder for this test.
  testsupport::WorkingFolderScope here(dir.path());
  server.push_reply({.status = 200, .body = "12||1.7||"});
  // The second reply answers the archive request made after the offer.
  server.push_reply({.status = 200, .body = "the new archive", .content_type = "application/zip"});
  EXPECT_EQ(check_to_exit(), 0);
  EXPECT_EQ(said(), (Texts{offer_17, "Downloading brisvane version 1.7, please wait. Press space for percentage"}));
  ASSERT_EQ(desktop.boxes->shown.size(), 1u);
  EXPECT_EQ(desktop.boxes->shown[0].title, "Complete");
  EXPECT_EQ(desktop.boxes->shown[0].text,
            "Update downloaded. To apply the update, extract brisvane_win.zip located in this directory");
  EXPECT_EQ(dir.read("brisvane_win.zip"), "the new archive");
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/games.php?game=Brisvane&platform=Windows");
  EXPECT_EQ(requests[1].target, "/downloads/brisvane_win.zip");
  EXPECT_FALSE(saved());
}

// The download gets 404. The check speaks the error and returns instead of ending the program, so
// it is called directly.
TEST_F(UpdateCheckTest, OnWindowsAFailedDownloadIsShownAndTheCheckReturns) {
  platform::set_platform_name("Windows");
  testsupport::WorkingFolderScope here(dir.path());
  server.push_reply({.status = 200, .body = "12||1.7||"});
  server.push_reply({.status = 404, .body = "gone"});
  update::CheckForUpdates();
  const Texts spoken = said();
  // Three texts: the offer, the downloading notice, and the error, which carries the status.
  ASSERT_EQ(spoken.size(), 3u);
  EXPECT_NE(spoken[2].find("404"), std::string::npos) << spoken[2];
  EXPECT_FALSE(std::filesystem::exists(dir / "brisvane_win.zip"));
}

}  // namespace
