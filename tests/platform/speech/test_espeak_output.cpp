// The espeak-ng speech output: synthesis, playing through the audio layer's
// device 0 (so the test's clock says when speech ends), queueing, interrupting
// and silencing, and its place at the end of the default outputs.
#include <gtest/gtest.h>

#include "platform/bass/bass.h"
#include "platform/bass/testing.h"
#include "platform/speech/espeak_output.h"
#include "support/manual_clock.h"

using namespace platform::speech;
namespace pb = platform::bass;

namespace {

// espeak-ng's output for one text varies by a few samples from call to call.
constexpr double kSlack = 400;

class Espeak : public ::testing::Test {
 protected:
  void SetUp() override {
    pb::testing::reset();
    ASSERT_TRUE(espeak_ready()) << "espeak-ng-data is needed";
    hello_ = static_cast<pb::QWORD>(espeak_synthesise("hello").size()) * 2;
    ASSERT_GT(hello_, 0u);
  }
  void TearDown() override { pb::testing::reset(); }

  void start_device() {
    ASSERT_TRUE(pb::BASS_Init(0, 44100, 0, nullptr, nullptr));
    ASSERT_TRUE(pb::BASS_Start());
  }
  static pb::QWORD length(std::uint32_t stream) { return pb::BASS_ChannelGetLength(stream, pb::BASS_POS_BYTE); }
  static bool playing(std::uint32_t stream) {
    return pb::BASS_ChannelIsActive(stream) == pb::BASS_ACTIVE_PLAYING;
  }
  double seconds(pb::QWORD bytes) const { return static_cast<double>(bytes) / 2 / espeak_rate(); }

  testsupport::ManualClock clock_;
  pb::QWORD hello_ = 0;
};

}  // namespace

TEST_F(Espeak, SynthesisesAt22050HzAndTextMakesSound) {
  EXPECT_EQ(espeak_rate(), 22050);
  auto samples = espeak_synthesise("The quick brown fox.");
  ASSERT_GT(samples.size(), 22050u / 2);  // well over half a second
  int peak = 0;
  for (auto s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 1000);
  EXPECT_TRUE(espeak_synthesise("").empty());
}

TEST_F(Espeak, ActiveOnlyWithAnAudioDeviceAndTakesATextOnlyWhenItPlays) {
  EspeakOutput out;
  EXPECT_FALSE(out.is_active());
  // Not taken, so that the selector passes the text on.
  EXPECT_FALSE(out.speak("nobody hears this", true));
  EXPECT_EQ(out.stream(), 0u);
  ASSERT_TRUE(pb::BASS_Init(0, 44100, 0, nullptr, nullptr));
  EXPECT_FALSE(out.speak("the device is not started", false));
  ASSERT_TRUE(pb::BASS_Start());
  EXPECT_TRUE(out.is_active());
  EXPECT_TRUE(out.speak("hello", false));
  EXPECT_TRUE(playing(out.stream()));
}

TEST_F(Espeak, SpeechPlaysAsAStreamUntilItEnds) {
  start_device();
  EspeakOutput out;
  out.speak("hello", false);
  ASSERT_NE(out.stream(), 0u);
  EXPECT_NEAR(length(out.stream()), hello_, kSlack);
  EXPECT_TRUE(playing(out.stream()));
  clock_.advance(seconds(hello_) + 0.05);
  EXPECT_FALSE(playing(out.stream()));
}

TEST_F(Espeak, WithoutInterruptTheTextFollowsWhatIsStillToBeSaid) {
  start_device();
  EspeakOutput out;
  out.speak("hello", false);
  clock_.advance(seconds(hello_) / 2);
  pb::QWORD said = pb::BASS_ChannelGetPosition(out.stream(), pb::BASS_POS_BYTE);
  out.speak("hello", false);
  EXPECT_NEAR(length(out.stream()), 2 * hello_ - said, kSlack);
  EXPECT_TRUE(playing(out.stream()));

  // Once the speech has ended, new text plays on its own.
  clock_.advance(10);
  out.speak("hello", false);
  EXPECT_NEAR(length(out.stream()), hello_, kSlack);
}

TEST_F(Espeak, InterruptAndSilenceCutTheSpeechOff) {
  start_device();
  EspeakOutput out;
  out.speak("hello", false);
  std::uint32_t first = out.stream();
  out.speak("hello", true);
  EXPECT_NEAR(length(out.stream()), hello_, kSlack);
  EXPECT_EQ(pb::BASS_ChannelIsActive(first), pb::BASS_ACTIVE_STOPPED);
  EXPECT_EQ(pb::BASS_ErrorGetCode(), pb::BASS_ERROR_HANDLE);  // freed

  out.speak("", false);  // nothing to add: the speech goes on
  EXPECT_TRUE(playing(out.stream()));
  out.silence();
  EXPECT_EQ(out.stream(), 0u);
  out.speak("hello", false);
  EXPECT_NEAR(length(out.stream()), hello_, kSlack);
}

TEST(EspeakDefault, TheSynthesiserIsTheLastDefaultOutput) {
  reset_outputs();
  ASSERT_FALSE(outputs().empty());
  EXPECT_EQ(outputs().back()->name(), "espeak-ng");
}
