/*
 * Tests the NSSpeechSynthesizer wrapper against the fake synthesiser from fake_voices.h. It covers
 * construction only on Darwin, AppKit first with Cocoa as fallback, speaking and stopping, voice
 * names, rate and volume ranges and refusals, and rendering to a .wav through the say launcher.
 * NsssScope installs the fake loader and launcher and resets the module, so each NSSS built inside
 * it looks up its class afresh. The fixture clears the log after construction, so only the calls
 * under test are counted.
 */
#include "speech/NSSS.h"

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dazuz/errors.h"
#include "speech/fake_voices.h"
#include "support/temp_folder.h"

using speech::Value;
using speech::NSSS::NSSS;
using fakes::expect_refusals;
using fakes::message_of;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

TEST(NsssConstruct, OnlyOnDarwin) {
  // The fake AppKit is ready but the system name is Linux, so the wrapper refuses before asking
  // for any framework.
  fakes::NsssScope scope("AppKit", "Linux");
  EXPECT_EQ(message_of<dazuz::RuntimeError>([] { NSSS(); }),
            "NSSpeechSynthesizer wrapper only available on Mac OS X");
  EXPECT_THAT(scope.asked, IsEmpty());
}

TEST(NsssConstruct, RealSystemLayerIsNotHere) {
  // No NsssScope is active here, so no fake loader is installed; after the module reset the lookup
  // fails and construction raises ImportError.
  platform::set_platform_name("Darwin");
  speech::NSSS::reset_module();
  EXPECT_EQ(message_of<dazuz::ImportError>([] { NSSS(); }),
            "NSSpeechSynthesizer not properly installed on this computer");
  EXPECT_EQ(speech::NSSS::module_class(), nullptr);  // the module itself still loads
  platform::reset_platform_name();
}

TEST(NsssConstruct, FallsBackToCocoaWhenAppKitDoesNotLoad) {
  fakes::NsssScope scope("Cocoa");
  // The fake loads only Cocoa. AppKit is asked first and fails with LoadFailure, then Cocoa
  // supplies the one synthesiser.
  NSSS v;
  EXPECT_THAT(scope.asked, ElementsAre("AppKit", "Cocoa"));
  EXPECT_THAT(scope.log(), ElementsAre("init(nil)"));
}

TEST(NsssConstruct, AnAppKitLookupFailureOtherThanLoadingReachesTheCaller) {
  fakes::NsssScope scope;
  // Only LoadFailure triggers the Cocoa fallback; this logic_error reaches the caller unchanged.
  platform::speech::nsss::set_framework_loader(
      [](const std::string&) -> std::shared_ptr<platform::speech::nsss::SynthesizerClass> {
        throw std::logic_error("lookup broke");
      });
  EXPECT_EQ(message_of<std::logic_error>([] { NSSS(); }), "lookup broke");
}

class NsssTest : public testing::Test {
 protected:
  fakes::NsssScope scope;
  NSSS voice;
  // Drops the init(nil) that was logged when voice was built.
  void SetUp() override { scope.log().clear(); }
};

TEST_F(NsssTest, SpeakAndInterrupt) {
  voice.speak("one");
  voice.speak("two", true);
  voice.stop();
  // An interrupting speak stops before it starts, and a plain speak never stops first.
  EXPECT_THAT(scope.log(), ElementsAre("start(one)", "stop", "start(two)", "stop"));
}

TEST_F(NsssTest, VoiceNamesAreTheLastPartOfTheIdentifier) {
  // Names are the part after the last dot, so Plain, which has none, stays whole. Attribute names
  // are matched regardless of case.
  EXPECT_THAT(voice.available_voices(), ElementsAre("Alex", "Daniel", "Plain"));
  EXPECT_EQ(std::get<std::string>(voice.get("VOICE")), "Alex");
  EXPECT_EQ(speech::NSSS::voice_name("a.b.c"), "c");
}

TEST_F(NsssTest, ChangingVoiceKeepsRateAndVolume) {
  scope.state->voices.push_back("second.Daniel");  // a later namesake is never chosen
  scope.state->rate = 210;
  scope.state->volume = 0.25;
  // The rate and volume read before the switch are written back after setVoice, in that order;
  // 0.25 logs with six decimals.
  voice.set("voice", std::string("Daniel"));
  EXPECT_THAT(scope.log(), ElementsAre("setVoice(com.apple.voice.compact.en-GB.Daniel)", "setRate(210.000000)",
                                       "setVolume(0.250000)"));
}

TEST_F(NsssTest, RefusalsChangeNothing) {
  // Voice names match case-sensitively, so alex is refused, and attribute names appear lowercased
  // in the message.
  expect_refusals(voice, {
      {"voice", std::string("alex"), "alex is not an available voice", false},
      {"voice", 1, "voice must be of type \"string\"", true},
      {"rate", 49.9, "rate value must be in range 50--600", false},
      {"rate", 601, "rate value must be in range 50--600", false},
      {"rate", std::string("200"), "rate must be either an integer or floating point number", true},
      {"volume", -1, "volume value must be in range 0--100", false},
      {"volume", 100.5, "volume value must be in range 0--100", false},
      {"volume", std::string("5"), "volume must be either an integer or floating point number", true},
      {"Pitch", 1, "\"pitch\" not a recognized attribute", false},
  });
  // Every check runs before any setter, so no refused value reaches the synthesiser.
  EXPECT_THAT(scope.log(), IsEmpty());
  EXPECT_EQ(message_of<dazuz::InvalidValue>([&] { voice.get("pitch"); }), "\"pitch\" not a recognized attribute");
}

TEST_F(NsssTest, RateAndVolumeRanges) {
  // Both ends of 50..600 are accepted, and a fractional rate reads back unchanged.
  for (double rate : {50.0, 600.0, 333.5}) {
    voice.set("rate", rate);
    EXPECT_DOUBLE_EQ(std::get<double>(voice.get("rate")), rate);
  }
  // Volume is given on a 0..100 scale and stored as a fraction: 50 becomes 0.5 and reads back as
  // 50.
  voice.set("volume", 50);
  EXPECT_DOUBLE_EQ(scope.state->volume, 0.5);
  EXPECT_DOUBLE_EQ(std::get<double>(voice.get("volume")), 50);
  voice.set("volume", 0);
  voice.set("volume", 100);
  EXPECT_DOUBLE_EQ(scope.state->volume, 1.0);
}

TEST_F(NsssTest, SpeakToWavRunsSayWithTheExactArguments) {
  testsupport::TempFolder dir;
  // The path is normalised first, so sub/../out.wav becomes dir/out, with the extension dropped
  // for -o. The text goes out wrapped in quotes, with its own quotes left inside.
  voice.speak_to_wav("hello \"you\"", dir / "sub/../out.wav");
  ASSERT_EQ(scope.state->launched.size(), 1u);
  EXPECT_THAT(scope.state->launched[0],
              ElementsAre("say", "-v", "Alex", "-o", dir / "out", "--data-format=LEF32@8000", "--file-format=WAVE",
                          "\"hello \"you\"\""));
}

TEST_F(NsssTest, SpeakToWavChecksThePathFirst) {
  testsupport::TempFolder dir;
  // The extension check is case-sensitive, so .WAV is refused. A missing parent directory is
  // caught before anything is launched.
  EXPECT_EQ(message_of<dazuz::InvalidValue>([&] { voice.speak_to_wav("x", dir / "a.WAV"); }),
            "Path must specify a .wav file");
  EXPECT_EQ(message_of<dazuz::RuntimeError>([&] { voice.speak_to_wav("x", dir / "none/a.wav"); }),
            ".wav file must be placed in a valid directory");
  EXPECT_THAT(scope.state->launched, IsEmpty());
}

TEST(NsssLauncher, RunsWithoutAShellAndWaits) {
  testsupport::TempFolder dir;
  // Spaces, quotes and a semicolon stay inside the one argument.
  const std::string marker = dir / "m; \"x\" $HOME";
  // The program is run with its arguments as given, so the spaces, quotes, semicolon and $HOME in
  // the marker stay one literal file name.
  EXPECT_EQ(platform::speech::nsss::run_program({"touch", marker}), 0);
  EXPECT_TRUE(std::filesystem::exists(marker));  // already there: the child was waited for
  // A program that cannot be started yields -1.
  EXPECT_EQ(platform::speech::nsss::run_program({"bd-no-such-program-here"}), -1);
}

}  // namespace
