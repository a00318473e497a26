// Requests that can take seconds, waited for the way the game waits: on the
// scripted window with a loopback server that answers slowly, the window is
// pumped all through the wait, keys pressed meanwhile are not acted on, and a
// window close ends the program in the middle of the wait.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "dazuz/dazuz.h"
#include "platform/system.h"
#include "support/env_scope.h"
#include "support/http_fixture.h"
#include "tools/functions.h"
#include "tools/scoreboard.h"
#include "tools/ui_fixture.h"

using namespace dazuz;  // key codes
using namespace uitest;
using testsupport::HttpFixture;
using testsupport::HttpReply;

namespace {

class SlowServer : public UiTest {
 protected:
  HttpFixture server;
  testsupport::EnvScope server_env{"BRISVANE_SERVER_URL", server.base_url()};

  SlowServer() : UiTest({}) { engine.window().advance_on_pump(&clock, 0.001); }
  ~SlowServer() override { tools::reset_scoreboard_timeouts(); }
};

TEST_F(SlowServer, TheWindowIsPumpedAndKeysMeanwhileAreDropped) {
  // About a third of a second: "error: slow" a byte every 30 ms.
  server.push_reply({.body = "error: slow", .trickle = std::chrono::milliseconds(30)});
  // A press and a release in the middle of the wait, then nothing.
  engine.window().script(idle(5) + press(K_DOWN) + press(K_RETURN));
  const int before = engine.window().pumps;
  const auto result = tools::get_scores("main", 10);
  ASSERT_TRUE(std::holds_alternative<std::string>(result));
  EXPECT_EQ(std::get<std::string>(result), "error: slow");
  // A turn at least every 5 ms of the wait.
  EXPECT_GT(engine.window().pumps - before, 30);
  EXPECT_EQ(engine.window().frames_left(), 0u) << "the keys came in during the wait";
  EXPECT_FALSE(key_pressed(K_RETURN));
  EXPECT_FALSE(key_released(K_RETURN));
  EXPECT_EQ(current_key_pressed, -1);
}

// A window close stops the engine: each request in a test of its own.
TEST_F(SlowServer, AWindowCloseInTheListsWaitEndsTheProgram) {
  server.push_reply({.stall = true});
  engine.window().script(idle(10) + Frames{{ScriptedWindow::quit_event()}});
  EXPECT_THROW(tools::get_scores("main", 10), platform::ProcessEnded);
  EXPECT_EQ(engine.window().frames_left(), 0u);
}

TEST_F(SlowServer, AWindowCloseInThePostsWaitEndsTheProgram) {
  server.push_reply({.stall = true});
  engine.window().script(idle(10) + Frames{{ScriptedWindow::quit_event()}});
  EXPECT_THROW(tools::post_score("n", 80, "s", "brisvane", "abcdefghijklmno", "1.63"), platform::ProcessEnded);
  EXPECT_EQ(engine.window().frames_left(), 0u);
}

TEST_F(SlowServer, WhatTheRequestThrowsIsThrownToTheWaiter) {
  EXPECT_THROW(tools::wait_for_request<int>([](const std::atomic<bool>&) -> int { throw dazuz::RuntimeError("x"); }),
               dazuz::RuntimeError);
  EXPECT_EQ(tools::wait_for_request<int>([](const std::atomic<bool>&) { return 7; }), 7);
}

}  // namespace
