// Without a display the toolkit cannot start: the boxes say so instead of
// crashing, the input box answers no value and the message goes to stderr.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tools/boxes.h"
#include "tools/functions.h"

TEST(BoxesWithoutDisplay, ReportUnavailableAndAnswerNothing) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  tools::set_boxes(nullptr);
  EXPECT_FALSE(tools::toolkit_available());
  EXPECT_EQ(tools::InputBox("name", "Enter your name"), std::nullopt);
  testing::internal::CaptureStderr();
  tools::MessageBox("error", "Please send bd_errors.log");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: Please send bd_errors.log\n");
}
