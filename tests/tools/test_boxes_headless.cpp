// Without a display the toolkit cannot start: the boxes say so instead of
// crashing, the input box answers no value and the message goes to stderr.
// Finding that out does not start the toolkit.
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

TEST(BoxesWithoutDisplay, ADisplayThatDoesNotAnswerIsNamedWithoutStartingTheToolkit) {
  struct Case {
    const char* x11;
    const char* wayland;
    const char* cause;
  };
  const Case cases[] = {
      {":987", nullptr, "the display :987 cannot be opened"},
      {nullptr, "/nonexistent/wayland-9", "the display /nonexistent/wayland-9 cannot be opened"},
      {":986", "wayland-nothing-here", "the display :986 cannot be opened"},
  };
  tools::set_boxes(nullptr);
  ::setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cause);
    c.x11 ? ::setenv("DISPLAY", c.x11, 1) : ::unsetenv("DISPLAY");
    c.wayland ? ::setenv("WAYLAND_DISPLAY", c.wayland, 1) : ::unsetenv("WAYLAND_DISPLAY");
    std::string cause;
    EXPECT_FALSE(tools::toolkit_available(&cause));
    EXPECT_EQ(cause, c.cause);
    EXPECT_FALSE(tools::toolkit_started());
  }
}
