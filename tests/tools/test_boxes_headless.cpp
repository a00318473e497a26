// The toolkit's boxes where they cannot do their work: without a display, or
// with a toolkit module that is missing, broken or cannot start, the first
// box ends the program with status 1 and one line naming why; finding out
// whether boxes can be shown does not start the toolkit. A box that waits
// when the program is asked to end closes, and the program ends with status 0.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "platform/system.h"
#include "support/env_scope.h"
#include "support/temp_folder.h"
#include "tools/boxes.h"
#include "tools/functions.h"

namespace {

// The status the program ended with while `box` ran (no value: it went on)
// and what it wrote to the standard error stream meanwhile.
struct Ending {
  std::optional<int> status;
  std::string err;
};

Ending ending(const std::function<void()>& box) {
  platform::set_exit_hook([](int status) { throw platform::ProcessEnded{status}; });
  Ending out;
  testing::internal::CaptureStderr();
  try {
    box();
  } catch (const platform::ProcessEnded& end) {
    out.status = end.status;
  }
  out.err = testing::internal::GetCapturedStderr();
  platform::set_exit_hook(nullptr);
  return out;
}

const std::function<void()> shown_boxes[] = {
    [] { tools::InputBox("name", "Enter your name"); },
    [] { tools::MessageBox("error", "Please send bd_errors.log"); },
};

}  // namespace

TEST(BoxesWithoutDisplay, TheFirstBoxEndsTheProgramNamingTheCause) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  tools::set_boxes(nullptr);
  std::string cause;
  EXPECT_FALSE(tools::toolkit_available(&cause));
  EXPECT_EQ(cause, "no display is set (DISPLAY is empty)");
  for (const auto& box : shown_boxes) {
    const Ending end = ending(box);
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.err,
              "brisvane-dorrelay: the message and input boxes cannot be shown: no display is set (DISPLAY is empty)\n");
  }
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
// is named by the start-up check; one that cannot be loaded, or whose toolkit
// cannot start, is named by the first box, which ends the program: the box
// nobody saw does not pass for a cancelled one.
TEST(BoxesWithoutDisplay, AMissingBrokenOrFailingToolkitModuleEndsTheProgramAtTheFirstBox) {
  testsupport::TempFolder folder;
  const std::string missing = folder / "brisvane-dorrelay-toolkit.so";
  const std::string broken = folder.write("broken.so", "not a module");
  struct Case {
    std::string module;
    std::optional<std::string> display;
    std::string cause_before;  // from the check, before any box
    std::string cause_after;   // once a box has tried the module
  };
  const Case cases[] = {
      {missing, std::nullopt, "the dialog toolkit is missing: " + missing,
       "the dialog toolkit could not be loaded: " + missing},
      {broken, std::nullopt, "no display is set (DISPLAY is empty)", "the dialog toolkit could not be loaded: " + broken},
      {BD_TOOLKIT_STAND_IN, ":985", "the display :985 cannot be opened",
       "the dialog toolkit could not start on the display :985"},
  };
  testsupport::EnvScope failing("BD_STAND_IN_TOOLKIT", "fail");
  ::unsetenv("WAYLAND_DISPLAY");
  tools::set_boxes(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    testsupport::EnvScope display("DISPLAY", c.display);
    tools::set_toolkit_module(c.module);
    std::string cause;
    EXPECT_FALSE(tools::toolkit_available(&cause));
    EXPECT_EQ(cause, c.cause_before);
    for (const auto& box : shown_boxes) {
      const Ending end = ending(box);
      EXPECT_EQ(end.status, 1);
      // The loader's own words follow the path.
      const std::string line = "brisvane-dorrelay: the message and input boxes cannot be shown: " + c.cause_after;
      EXPECT_EQ(end.err.rfind(line, 0), 0u) << end.err;
      EXPECT_EQ(end.err.find('\n'), end.err.size() - 1) << "one line: " << end.err;
    }
    EXPECT_FALSE(tools::toolkit_available(&cause));
    EXPECT_EQ(cause.rfind(c.cause_after, 0), 0u) << cause;
    EXPECT_FALSE(tools::toolkit_started());
  }
  tools::set_toolkit_module("");
}

// The box closes when the program is asked to end while it waits, and the
// program ends as a window close ends it.
TEST(BoxesAskedToEnd, AnEndSignalWhileABoxWaitsEndsTheProgramQuietly) {
  testsupport::EnvScope signalled("BD_STAND_IN_TOOLKIT", "signal");
  tools::set_boxes(nullptr);
  tools::set_toolkit_module(BD_TOOLKIT_STAND_IN);
  for (const auto& box : shown_boxes) {
    // Each signal puts the default action back: catch the next one again.
    platform::forget_end_request();
    platform::catch_end_signals();
    const Ending end = ending(box);
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.err, "");
    EXPECT_TRUE(tools::toolkit_started());
  }
  tools::set_toolkit_module("");
}
