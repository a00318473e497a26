/*
 * Tests the audio layer's device lifecycle: opening device 0 (no sound) or the system output,
 * starting and stopping, freeing, the error code each refusal leaves, and the testing hooks that
 * inject one-off failures, log every call and make the default device silent. Each test starts and
 * ends with a reset layer, so no device, pending failure or call log carries over between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bass/bass.h"
#include "platform/bass/mixer.h"
#include "platform/bass/testing.h"

using namespace platform::bass;
namespace bt = platform::bass::testing;
using Calls = std::vector<std::string>;

class Device : public ::testing::Test {
 protected:
  // Resetting here is why the call list checked at the end of the injected-failures test begins
  // with that test's own first call.
  void SetUp() override { bt::reset(); }
  void TearDown() override { bt::reset(); }
};

TEST_F(Device, NoSoundDeviceOpensWithoutOutputAndStartsAndStops) {
  ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
  EXPECT_EQ(BASS_GetDevice(), 0);
  EXPECT_EQ(mixer::device(), mixer::kNoSound);
  EXPECT_FALSE(BASS_IsStarted());
  EXPECT_TRUE(BASS_Start());
  EXPECT_TRUE(BASS_IsStarted());
  EXPECT_TRUE(BASS_Stop());
  EXPECT_FALSE(BASS_IsStarted());
  EXPECT_TRUE(BASS_Start());
  EXPECT_TRUE(BASS_IsStarted());
  EXPECT_TRUE(BASS_Free());
  EXPECT_EQ(BASS_GetDevice(), -1);
  EXPECT_EQ(mixer::device(), mixer::kNoDevice);
}

// Both device numbers are reported back as 1 by BASS_GetDevice.
TEST_F(Device, DefaultDeviceOpensTheSystemOutput) {
  // Device 1 (what Linux passes for the default) and -1 both open SDL's output.
  for (int device : {1, -1}) {
    SCOPED_TRACE(device);
    ASSERT_TRUE(BASS_Init(device, 44100, 0, nullptr, nullptr)) << BASS_ErrorGetCode();
    EXPECT_EQ(BASS_GetDevice(), 1);
    EXPECT_EQ(mixer::device(), mixer::kOutput);
    EXPECT_TRUE(BASS_Start());
    EXPECT_TRUE(BASS_Stop());
    ASSERT_TRUE(BASS_Free());
  }
}

TEST_F(Device, RefusalsSetTheErrorCode) {
  struct Case {
    const char* what;
    // A plain function pointer, so every case's lambda must capture nothing.
    BOOL (*call)();
    int code;
  };
  const Case cases[] = {
      {"start before init", [] { return BASS_Start(); }, BASS_ERROR_INIT},
      {"stop before init", [] { return BASS_Stop(); }, BASS_ERROR_INIT},
      {"free before init", [] { return BASS_Free(); }, BASS_ERROR_INIT},
      {"unknown device", [] { return BASS_Init(7, 44100, 0, nullptr, nullptr); }, BASS_ERROR_DEVICE},
      {"unknown option", [] { return BASS_SetConfig(99, 1); }, BASS_ERROR_ILLTYPE},
      {"second init", [] {
         // This first Init succeeds; only the second one is the refusal being checked.
         BASS_Init(0, 44100, 0, nullptr, nullptr);
         return BASS_Init(0, 44100, 0, nullptr, nullptr);
       }, BASS_ERROR_ALREADY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from no device; otherwise "second init", which leaves device 0 open, would
    // change what a later case sees.
    bt::reset();
    EXPECT_FALSE(c.call());
    EXPECT_EQ(BASS_ErrorGetCode(), c.code);
  }
  // A success clears the code again.
  EXPECT_TRUE(BASS_SetConfig(BASS_CONFIG_DEV_DEFAULT, 1));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
}

TEST_F(Device, InjectedFailuresHitTheNextCallOnlyAndChangeNothing) {
  // fail_next makes only the next call of that kind fail, with the given code, and a failed Init
  // leaves the device at -1.
  bt::fail_next(bt::Call::Init, BASS_ERROR_DRIVER);
  EXPECT_FALSE(BASS_Init(1, 44100, 0, nullptr, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DRIVER);
  EXPECT_EQ(BASS_GetDevice(), -1);

  ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
  ASSERT_TRUE(BASS_Start());
  bt::fail_next(bt::Call::Stop, BASS_ERROR_UNKNOWN);
  EXPECT_FALSE(BASS_Stop());
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_UNKNOWN);
  EXPECT_TRUE(BASS_IsStarted());

  // Two pending failures for different calls wait independently: the Stop between them succeeds,
  // then SetConfig and Start each fail once.
  bt::fail_next(bt::Call::Start, BASS_ERROR_START);
  bt::fail_next(bt::Call::SetConfig, BASS_ERROR_NOTAVAIL);
  EXPECT_FALSE(BASS_SetConfig(BASS_CONFIG_DEV_DEFAULT, 1));
  EXPECT_TRUE(BASS_Stop());
  EXPECT_FALSE(BASS_Start());
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_START);
  EXPECT_FALSE(BASS_IsStarted());

  // Failed calls are logged too, and pointer arguments appear only as null or set.
  EXPECT_EQ(bt::calls(), (Calls{"BASS_Init(1, 44100, 0, null, null)",
                                "BASS_Init(0, 44100, 0, null, null)", "BASS_Start()", "BASS_Stop()",
                                "BASS_SetConfig(1, 1)", "BASS_Stop()", "BASS_Start()"}));
  EXPECT_EQ(bt::count(bt::Call::Init), 2);
  EXPECT_EQ(bt::count(bt::Call::Stop), 2);
}

TEST_F(Device, SilentDefaultAnswersAsTheDefaultWithoutOutput) {
  // With a silent default, device -1 reports as the default, 1, yet the mixer runs without sound
  // output.
  bt::set_default_device_silent(true);
  int marker = 0;
  ASSERT_TRUE(BASS_Init(-1, 44100, 0, &marker, nullptr));
  EXPECT_EQ(BASS_GetDevice(), 1);
  EXPECT_EQ(mixer::device(), mixer::kNoSound);
  EXPECT_EQ(bt::calls().back(), "BASS_Init(-1, 44100, 0, set, null)");
}
