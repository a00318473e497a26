// The audio layer on its silent device 0, started, for the layer's own tests:
// a manual clock (still unless a test moves it) and streams over bytes the
// fixture keeps alive.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>

#include "platform/bass/bass.h"
#include "platform/bass/testing.h"
#include "support/manual_clock.h"

namespace bass_layer_test {

class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::bass::testing::reset();
    ASSERT_TRUE(platform::bass::BASS_Init(0, 44100, 0, nullptr, nullptr));
    ASSERT_TRUE(platform::bass::BASS_Start());
  }
  void TearDown() override { platform::bass::testing::reset(); }

  // A stream from memory over bytes the fixture keeps alive (0 when refused).
  platform::bass::HSTREAM from_memory(std::string bytes, platform::bass::DWORD flags = 0) {
    kept_.push_back(std::move(bytes));
    return platform::bass::BASS_StreamCreateFile(1, kept_.back().data(), 0, kept_.back().size(), flags);
  }

  testsupport::ManualClock clock_;
  std::deque<std::string> kept_;
};

}  // namespace bass_layer_test
