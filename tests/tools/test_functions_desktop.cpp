// The desktop side of tools.functions, with the scripted boxes, clipboard
// and the manual clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>

#include "platform/system.h"
#include "support/env_scope.h"
#include "support/manual_clock.h"
#include "support/scripted_desktop.h"
#include "tools/functions.h"

// The scripted desktop queues answers and each InputBox call takes the next one in order, so the
// three calls get "Ada", an empty answer and then no answer at all. The test shows that an empty
// answer and a cancelled box stay distinct.
TEST(Boxes, InputAnswersTextEmptyTextOrNothing) {
  testsupport::ScriptedDesktop desk;
  desk.boxes->answer("Ada");
  desk.boxes->answer("");
  desk.boxes->answer(std::nullopt);
  EXPECT_EQ(tools::InputBox("name", "Enter your name"), std::optional<std::string>("Ada"));
  EXPECT_EQ(tools::InputBox("name", "Enter your name"), std::optional<std::string>(""));
  EXPECT_EQ(tools::InputBox("name", "Enter your name"), std::nullopt);
  tools::MessageBox("error", "Please send the log.");
  // Every box is recorded, input and message alike, so the three input boxes take indexes 0 to 2
  // and the message box lands at index 3.
  ASSERT_EQ(desk.boxes->shown.size(), 4u);
  EXPECT_EQ(desk.boxes->shown[0].title, "name");
  EXPECT_EQ(desk.boxes->shown[0].text, "Enter your name");
  EXPECT_EQ(desk.boxes->shown[3].kind, "message");
  EXPECT_EQ(desk.boxes->shown[3].title, "error");
}

TEST(Desktop, ClipboardGoesThroughTheAdapter) {
  testsupport::ScriptedDesktop desk;
  // Copying goes to the scripted clipboard's text field without change, non-ASCII character
  // included, and reading returns whatever that field holds.
  tools::clipboard_copy_text("https://example.invalid/ë");
  EXPECT_EQ(desk.clipboard->text, "https://example.invalid/ë");
  desk.clipboard->text = "pasted";
  EXPECT_EQ(tools::clipboard_read_text(), "pasted");
}

TEST(Desktop, FoldersAreUnderHome) {
  // EnvScope sets HOME for this scope only, and both folders are that value with a fixed name
  // appended.
  testsupport::EnvScope home("HOME", "/home/player");
  EXPECT_EQ(tools::get_documents_folder(), "/home/player/Documents");
  EXPECT_EQ(tools::get_downloads_folder(), "/home/player/Downloads");
}

TEST(Desktop, WaitSleepsThroughTheHook) {
  // The manual clock starts at 100.0 and slept() adds up the seconds asked for, while wait takes
  // milliseconds, so wait(1500) adds 1.5.
  testsupport::ManualClock clock(100.0);
  EXPECT_TRUE(tools::wait(0));
  EXPECT_DOUBLE_EQ(clock.slept(), 0.0);
  EXPECT_TRUE(tools::wait(1500));
  EXPECT_DOUBLE_EQ(clock.slept(), 1.5);
  // Negative, NaN and infinite waits return false and sleep nothing, so the total stays at the 1.5
  // from before.
  EXPECT_FALSE(tools::wait(-1));
  EXPECT_FALSE(tools::wait(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(tools::wait(std::numeric_limits<double>::infinity()));
  EXPECT_DOUBLE_EQ(clock.slept(), 1.5);
}

TEST(Desktop, EnvironmentAdminExitAndWords) {
  ::setenv("BD_TEST_EMPTY", "", 1);
  // A variable that is set to empty reads as an empty string, and an unset one reads as nullopt.
  EXPECT_EQ(tools::read_environment_variable("BD_TEST_EMPTY"), std::optional<std::string>(""));
  ::unsetenv("BD_TEST_UNSET");
  EXPECT_EQ(tools::read_environment_variable("BD_TEST_UNSET"), std::nullopt);
  EXPECT_EQ(tools::is_admin(), ::getuid() == 0);

  // The hook turns exit into a thrown ProcessEnded so the test process keeps running, and it is
  // cleared afterwards so later tests get the normal exit.
  platform::set_exit_hook([](int status) { throw platform::ProcessEnded{status}; });
  try {
    tools::exit();
  } catch (const platform::ProcessEnded& e) {
    EXPECT_EQ(e.status, 0);
  }
  platform::set_exit_hook(nullptr);

  EXPECT_EQ(tools::number_to_words(45), std::optional<std::string>("fourty five"));
  // Zero gives no words, only nullopt.
  EXPECT_EQ(tools::number_to_words(0), std::nullopt);
}
