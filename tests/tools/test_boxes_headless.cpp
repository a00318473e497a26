// Without a display (or without the toolkit's module) the toolkit cannot
// start: the boxes say so instead of crashing, the input box answers no value
// and the message goes to stderr. Finding that out does not start the toolkit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/temp_folder.h"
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
  tools::set_toolkit_module("");  // as fresh as at start, whatever ran before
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

// The toolkit lives in a module loaded at the first box. One that is missing
// is named by the start-up check; one that cannot be loaded is named after
// the first box tried it; either way the boxes degrade as without a display.
TEST(BoxesWithoutDisplay, AMissingOrBrokenToolkitModuleIsNamed) {
  testsupport::TempFolder folder;
  const std::string missing = folder / "brisvane-dorrelay-toolkit.so";
  const std::string broken = folder.write("broken.so", "not a module");
  struct Case {
    std::string module;
    std::string cause_before;  // from the check, before any box
    std::string cause_after;   // once a box has tried the module
  };
  const Case cases[] = {
      {missing, "the dialog toolkit is missing: " + missing, "the dialog toolkit could not be loaded: " + missing},
      {broken, "no display is set (DISPLAY is empty)", "the dialog toolkit could not be loaded: " + broken},
  };
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  tools::set_boxes(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    tools::set_toolkit_module(c.module);
    std::string cause;
    EXPECT_FALSE(tools::toolkit_available(&cause));
    EXPECT_EQ(cause, c.cause_before);
    EXPECT_EQ(tools::InputBox("name", "Enter your name"), std::nullopt);
    testing::internal::CaptureStderr();
    tools::MessageBox("error", "Please send bd_errors.log");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: Please send bd_errors.log\n");
    EXPECT_FALSE(tools::toolkit_available(&cause));
    // The loader's own words follow the path.
    EXPECT_EQ(cause.rfind(c.cause_after, 0), 0u) << cause;
    EXPECT_FALSE(tools::toolkit_started());
  }
  tools::set_toolkit_module("");
}
