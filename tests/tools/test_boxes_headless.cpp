// Without a display the toolkit cannot start: the boxes say so instead of
// crashing, the input box answers no value and the message goes to stderr.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tools/boxes.h"
#include "tools/functions.h"

TEST(BoxesWithoutDisplay, ReportUnavailableAndAnswerNothing) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  tools::set_boxes(nullptr);
  std::string cause;
  EXPECT_FALSE(tools::toolkit_available(&cause));
  EXPECT_EQ(cause, "no display is set (DISPLAY is empty)");
  EXPECT_EQ(tools::InputBox("name", "Enter your name"), std::nullopt);
  testing::internal::CaptureStderr();
  tools::MessageBox("error", "Please send bd_errors.log");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: Please send bd_errors.log\n");
}
