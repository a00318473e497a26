// The real SDL windowing adapter on SDL's headless "dummy" video driver: the
// window is copied to the display only when the system asked for a redraw.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/window.h"
#include "support/env_scope.h"

namespace {

class SdlWindow : public ::testing::Test {
 protected:
  // The SDL_VIDEODRIVER member is built before SetUp runs, so init() already sees the dummy
  // driver. set_adapter(nullptr) drops any replacement adapter and brings back the SDL one.
  void SetUp() override {
    platform::window::set_adapter(nullptr);
    win().init();
    win().open_window(640, 480);
  }
  void TearDown() override { win().quit(); }

  static platform::window::Adapter& win() { return platform::window::adapter(); }

  // A few frames as the event pump runs them: fetch, then refresh.
  static void frames(int n) {
    for (int i = 0; i < n; ++i) {
      win().fetch_events();
      win().refresh();
    }
  }

  static void push_window_event(Uint8 what) {
    SDL_Event e;
    // Zeroing the event leaves every field except the type and the event code empty.
    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  }

  testsupport::EnvScope video_{"SDL_VIDEODRIVER", "dummy"};
};

TEST_F(SdlWindow, ANewWindowIsDrawnOnceAndThenLeftAlone) {
  const auto before = platform::window::sdl_surface_copies();
  // The first refresh copies the new window once; the remaining 49 frames must not copy it again.
  frames(50);
  EXPECT_EQ(platform::window::sdl_surface_copies() - before, 1u);
}

TEST_F(SdlWindow, OnlyTheSystemsRedrawRequestsDrawItAgain) {
  struct Case {
    Uint8 event;
    unsigned copies;
  };
  const Case cases[] = {
      {SDL_WINDOWEVENT_EXPOSED, 1},      {SDL_WINDOWEVENT_SHOWN, 1},
      {SDL_WINDOWEVENT_RESIZED, 1},      {SDL_WINDOWEVENT_SIZE_CHANGED, 1},
      {SDL_WINDOWEVENT_RESTORED, 1},     {SDL_WINDOWEVENT_MAXIMIZED, 1},
      {SDL_WINDOWEVENT_FOCUS_GAINED, 0}, {SDL_WINDOWEVENT_FOCUS_LOST, 0},
      {SDL_WINDOWEVENT_ENTER, 0},        {SDL_WINDOWEVENT_MOVED, 0},
  };
  // Two frames use up the initial draw, so each case counts only its own copies.
  frames(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.event));
    const auto before = platform::window::sdl_surface_copies();
    push_window_event(c.event);
    // Ten frames after one event must give exactly one copy for a redraw request and none for the
    // other events, so a request is served once, not on every frame.
    frames(10);
    EXPECT_EQ(platform::window::sdl_surface_copies() - before, c.copies);
  }
}

TEST_F(SdlWindow, KeyEventsDrawNothing) {
  frames(2);
  const auto before = platform::window::sdl_surface_copies();
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_a;
  SDL_PushEvent(&e);
  // The same event is pushed again as the key release.
  e.type = SDL_KEYUP;
  SDL_PushEvent(&e);
  frames(5);
  EXPECT_EQ(platform::window::sdl_surface_copies(), before);
}

}  // namespace
