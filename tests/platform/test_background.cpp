// Work on a thread of its own while the caller keeps turning (also built
// under ThreadSanitizer), and a request that gives up when its waiter has gone.
#include "platform/background.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>

#include "platform/http.h"
#include "support/http_fixture.h"

namespace bg = platform::background;

namespace {

// Thrown from the caller's turn to stand for a caller that leaves while the work still runs.
struct Leaving {};

// run keeps calling the turn function on the calling thread until the work finishes. Here the work
// waits for the tenth turn to release it, so at least ten turns happen.
TEST(Background, TheCallerTurnsUntilTheWorkIsDone) {
  std::promise<void> go;
  std::shared_future<void> released = go.get_future().share();
  // The result is owned jointly and captured by value, so the work's thread keeps it alive.
  auto result = std::make_shared<int>(0);
  int turns = 0;
  bg::run(
      [released, result](const std::atomic<bool>&) {
        released.wait();
        *result = 42;
      },
      [&] {
        if (++turns == 10) go.set_value();
      });
  EXPECT_GE(turns, 10);
  EXPECT_EQ(*result, 42);
}

TEST(Background, WhatTheWorkThrowsReachesTheCaller) {
  // An exception thrown by the work on its own thread comes out of run to the caller.
  EXPECT_THROW(bg::run([](const std::atomic<bool>&) { throw std::runtime_error("no"); }, [] {}),
               std::runtime_error);
}

TEST(Background, ACallerThatLeavesAbandonsTheWork) {
  auto saw = std::make_shared<std::atomic<bool>>(false);
  int turns = 0;
  // The third turn throws. Leaving must pass out of run, and the work sees the abandoned flag it
  // polls turn true.
  EXPECT_THROW(bg::run(
                   [saw](const std::atomic<bool>& abandoned) {
                     while (!abandoned) std::this_thread::yield();
                     *saw = true;
                   },
                   [&] {
                     if (++turns == 3) throw Leaving{};
                   }),
               Leaving);
  EXPECT_EQ(turns, 3);
  EXPECT_TRUE(*saw) << "the work finished within the grace before the caller left";
}

TEST(Background, AnAbandonedRequestGivesUp) {
  testsupport::HttpFixture server;
  // The stalled reply never answers, so the request can end only through the abandoned flag.
  server.push_reply({.stall = true});
  auto result = std::make_shared<platform::http::response>();
  const std::string url = server.base_url();
  int turns = 0;
  // The flag run hands to the work is passed to http::get as abandoned, so the request can give up
  // once the caller leaves.
  EXPECT_THROW(bg::run(
                   [url, result](const std::atomic<bool>& abandoned) {
                     *result = platform::http::get(url, {}, {.limits = {5, 60, 0}, .abandoned = &abandoned});
                   },
                   [&] {
                     // Long enough for the request to be waiting on the server.
                     if (++turns == 40) throw Leaving{};
                   }),
               Leaving);
  // These checks run after run threw, and expect the request to have already finished with the
  // abandoned failure.
  EXPECT_FALSE(result->ok);
  EXPECT_EQ(result->kind, platform::http::failure::abandoned);
  EXPECT_EQ(result->error, "the request was given up");
}

}  // namespace
