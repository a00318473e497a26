/*
 * Tests the SAPI5 voice against the fake SAPI-like platform. It covers construction and refusal by
 * system, the mapping between words per minute and rate steps in both directions, range and type
 * checks, pitch kept locally and sent as markup with each Speak, volume rounding, voice choice by
 * description, and rendering to a .wav file. The fixture builds the voice inside a SapiScope and
 * clears the log, so each test sees only the calls it makes. Values are read back both through get
 * and through the shared fake state.
 */
#include "speech/SAPI5.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dazuz/errors.h"
#include "speech/fake_voices.h"
#include "support/temp_folder.h"

using speech::Value;
using speech::SAPI5::SAPI5;
using fakes::expect_refusals;
using fakes::message_of;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

class Sapi5Test : public testing::Test {
 protected:
  fakes::SapiScope scope;
  SAPI5 voice;
  void SetUp() override { scope.log().clear(); }
  std::vector<std::string>& log() { return scope.log(); }
};

TEST(Sapi5Construct, StartsSilentOnTheLayerAndRefusesSystemsWithoutIt) {
  {
    fakes::SapiScope scope("Linux");
    SAPI5 v;
    // Construction initialises COM and sends one flag-3 Speak with no text, so the voice starts
    // silent with pitch 0.
    EXPECT_THAT(scope.log(), ElementsAre("CoInitialize", "Speak(,3)"));
    EXPECT_EQ(std::get<long long>(v.get("pitch")), 0);
  }
  {
    fakes::SapiScope scope("Windows");
    EXPECT_NO_THROW(SAPI5());
  }
  {
    fakes::SapiScope scope("Darwin");
    // Darwin is refused before CoInitialize, which leaves the log empty.
    EXPECT_EQ(message_of<dazuz::RuntimeError>([] { SAPI5(); }),
              "Microsoft Speech API 5.x is only available on Windows");
    EXPECT_THAT(scope.log(), IsEmpty());
  }
  {
    fakes::SapiScope scope("Linux");
    scope.state->fail_create = true;
    // A voice that cannot be created surfaces as ImportError.
    EXPECT_THAT(message_of<dazuz::ImportError>([] { SAPI5(); }), HasSubstr("not properly installed"));
  }
}

// Words per minute given to set, the step sent to the platform, and what get
// reads back for that step. Steps beyond -10..10 are clamped when sent.
struct RateCase {
  double wpm;
  int sent;
  long long read_back;
};

TEST_F(Sapi5Test, RateTableBothWays) {
  // Each wpm goes to the nearest step: 142 sends -1 and 143 sends 0, 158 sends 0 and 159 sends 1.
  // 50 and 450 map past the ends and are clamped to -10 and 10. get reads back the value for the
  // step sent, not the wpm given; for example, 150.4 reads as 150.
  const RateCase cases[] = {
      {50, -10, 53},  {51, -10, 53},  {55, -10, 53},  {129, -1, 135}, {142, -1, 135},
      {143, 0, 150},  {150, 0, 150},  {158, 0, 150},  {159, 1, 167},  {175, 1, 167},
      {405, 10, 426}, {448, 10, 426}, {449, 10, 426}, {450, 10, 426}, {150.4, 0, 150},
  };
  for (const auto& c : cases) {
    voice.set("rate", c.wpm);
    EXPECT_EQ(scope.state->rate, c.sent) << c.wpm;
    EXPECT_EQ(std::get<long long>(voice.get("rate")), c.read_back) << c.wpm;
  }
  // The unclamped mapping at the ends of the range.
  EXPECT_EQ(speech::SAPI5::rate_step(50), -11);
  EXPECT_EQ(speech::SAPI5::rate_step(450), 11);
  EXPECT_EQ(speech::SAPI5::words_per_minute(-11), 48);
  EXPECT_EQ(speech::SAPI5::words_per_minute(11), 473);
}

TEST_F(Sapi5Test, EveryReadingOfAStepSetsThatStepAgain) {
  // These are the 21 values that get returns for steps -10..10; setting each one must send its own
  // step again.
  const long long readings[] = {53,  59,  65,  72,  80,  89,  99,  110, 122, 135, 150,
                                167, 185, 205, 228, 253, 281, 311, 346, 384, 426};
  for (int step = -10; step <= 10; ++step) {
    const long long wpm = readings[step + 10];
    voice.set("rate", Value(wpm));
    EXPECT_EQ(scope.state->rate, step);
    EXPECT_EQ(std::get<long long>(voice.get("rate")), wpm);
  }
}

TEST_F(Sapi5Test, RefusedValuesChangeNothing) {
  // A known non-default rate, volume and pitch make any change by a refused call visible.
  scope.state->rate = 3;
  scope.state->volume = 70;
  voice.set("pitch", 5);
  log().clear();
  // Attribute names are matched regardless of case and lowercased in the message, while voice
  // descriptions are matched exactly.
  expect_refusals(voice, {
      {"rate", 49.9, "rate value must be in range 50--450", false},
      {"rate", 450.1, "rate value must be in range 50--450", false},
      {"rate", std::string("150"), "rate must be either an integer or floating point number", true},
      {"pitch", 10.01, "pitch value must be in range -10--10", false},
      {"pitch", -10.5, "pitch value must be in range -10--10", false},
      {"pitch", std::string("1"), "pitch must be either an integer or floating point number", true},
      {"volume", -1, "volume value must be in range 0--100", false},
      {"volume", 100.5, "volume value must be in range 0--100", false},
      {"volume", std::string("50"), "volume must be either an integer or floating point number", true},
      {"voice", 3, "voice must be of type \"string\"", true},
      {"voice", std::string("Nobody"), "Voice \"Nobody\" not available", false},
      {"Speed", 1, "\"speed\" not a recognized attribute", false},
  });
  EXPECT_THAT(log(), IsEmpty());
  EXPECT_EQ(scope.state->rate, 3);
  EXPECT_EQ(scope.state->volume, 70);
  EXPECT_EQ(scope.state->current.id, "v1");
  // Pitch is only stored locally, so get confirms it stayed at 5.
  EXPECT_EQ(std::get<long long>(voice.get("pitch")), 5);
  EXPECT_EQ(message_of<dazuz::InvalidValue>([&] { voice.get("SPEED"); }), "\"speed\" not a recognized attribute");
}

TEST_F(Sapi5Test, PitchRoundsHalvesToEvenAndStaysHere) {
  // Halves go to the even neighbour (2.5 to 2, 3.5 to 4, -0.5 to 0), other fractions go to the
  // nearest integer, and both ends of -10..10 are kept.
  const std::pair<double, long long> cases[] = {{2.5, 2}, {3.5, 4}, {-0.5, 0}, {-10, -10}, {10, 10}, {2.6, 3}};
  for (auto [given, stored] : cases) {
    voice.set("PITCH", given);
    EXPECT_EQ(std::get<long long>(voice.get("pitch")), stored) << given;
  }
  EXPECT_THAT(log(), IsEmpty());  // never sent as a setting
}

TEST_F(Sapi5Test, VolumeKeepsTwoDecimalsThenDropsTheFraction) {
  // The volume is rounded to two decimals and then truncated: 50.996 becomes 51.00 and sends 51,
  // 99.999 sends 100, but 50.995 becomes 50.99 and sends 50.
  const std::pair<double, int> cases[] = {{50.7, 50}, {50.996, 51}, {99.999, 100}, {0, 0}, {100, 100}, {50.995, 50}};
  for (auto [given, sent] : cases) {
    voice.set("volume", given);
    EXPECT_EQ(scope.state->volume, sent) << given;
    EXPECT_EQ(std::get<long long>(voice.get("Volume")), sent);
  }
}

TEST_F(Sapi5Test, SpeakSendsThePitchMarkupThenThePlainText) {
  // Each Speak carries the current pitch as markup before the text, and the text passes through
  // unescaped; an empty text still sends the markup.
  voice.speak("Hello");
  voice.set("pitch", -3);
  voice.speak("Hello");
  voice.set("pitch", 4);
  voice.speak("say \"hi\", it's a\\b\nnext <b>x</b>");
  voice.speak("");
  EXPECT_THAT(log(), ElementsAre("Speak(<pitch absmiddle='0'>Hello,1)", "Speak(<pitch absmiddle='-3'>Hello,1)",
                                 "Speak(<pitch absmiddle='4'>say \"hi\", it's a\\b\nnext <b>x</b>,1)",
                                 "Speak(<pitch absmiddle='4'>,1)"));
}

TEST_F(Sapi5Test, FlagSequencesOfSpeakInterruptAndStop) {
  voice.speak("a");
  voice.speak("b", true);
  // stop sends the same empty flag-3 Speak that an interrupt sends.
  voice.stop();
  EXPECT_THAT(log(), ElementsAre("Speak(<pitch absmiddle='0'>a,1)", "Speak(,3)", "Speak(<pitch absmiddle='0'>b,1)",
                                 "Speak(,3)"));
}

TEST_F(Sapi5Test, VoicesByDescriptionLastMatchWins) {
  // Descriptions are listed as given, duplicates included.
  scope.state->voices = {{"a", "Same"}, {"b", "Ünïcode voice"}, {"c", "Same"}};
  EXPECT_THAT(voice.available_voices(), ElementsAre("Same", "Ünïcode voice", "Same"));
  voice.set("voice", std::string("Same"));
  // Setting walks the whole list and applies every match, so a and then c are set and the last
  // match stays current.
  EXPECT_THAT(log(), ElementsAre("Voice=a", "Voice=c"));
  EXPECT_EQ(scope.state->current.id, "c");
  voice.set("Voice", std::string("Ünïcode voice"));
  EXPECT_EQ(std::get<std::string>(voice.get("voice")), "Ünïcode voice");
  // A missing voice keeps the current one.
  EXPECT_THROW(voice.set("voice", std::string("same")), dazuz::InvalidValue);
  // Matching is case-sensitive, so same finds nothing and the voice chosen before stays.
  EXPECT_EQ(scope.state->current.id, "b");
}

class Sapi5WavTest : public Sapi5Test {
 protected:
  testsupport::TempFolder dir;
};

TEST_F(Sapi5WavTest, RendersIntoTheFileThenSpeaksAloudAgain) {
  voice.set("pitch", 2);
  log().clear();
  voice.speak_to_wav("hi", dir / "out.wav");
  // The file stream is opened with mode 3 and attached, the text is spoken with flags 0, and after
  // Close the output goes back to audio.
  EXPECT_THAT(log(), ElementsAre("Open(" + dir / "out.wav" + ",3)", "Output=file",
                                 "Speak(<pitch absmiddle='2'>hi,0)", "Close", "Output=audio"));
}

TEST_F(Sapi5WavTest, OutputComesBackAfterAFailureToo) {
  scope.state->fail_speak = true;
  // Speak throws during the render, yet the output is still put back to audio before the error
  // leaves speak_to_wav.
  EXPECT_THROW(voice.speak_to_wav("hi", dir / "out.wav"), std::runtime_error);
  EXPECT_EQ(log().back(), "Output=audio");
}

TEST_F(Sapi5WavTest, PathChecksComeBeforeAnythingIsMade) {
  EXPECT_EQ(message_of<dazuz::InvalidValue>([&] { voice.speak_to_wav("x", dir / "out.WAV"); }),
            "Path must specify a .wav file");
  // A bare name without the .wav suffix fails the same check.
  EXPECT_EQ(message_of<dazuz::InvalidValue>([&] { voice.speak_to_wav("x", "wav"); }),
            "Path must specify a .wav file");
  EXPECT_EQ(message_of<dazuz::RuntimeError>([&] { voice.speak_to_wav("x", dir / "missing/out.wav"); }),
            ".wav file must be placed in a valid directory");
  // When a path check fails, no stream is opened and nothing is spoken.
  EXPECT_THAT(log(), IsEmpty());
}

TEST_F(Sapi5WavTest, PathIsResolvedBeforeUse) {
  setenv("BD_TEST_WAV_DIR", dir.path().c_str(), 1);
  // The environment variable is expanded, backslashes are taken as separators and sub\.. is
  // collapsed, so the stream opens dir/a.wav.
  voice.speak_to_wav("x", "${BD_TEST_WAV_DIR}\\sub\\..\\a.wav");
  EXPECT_EQ(log().front(), "Open(" + dir / "a.wav" + ",3)");
  // Removes the variable so other tests do not inherit it.
  unsetenv("BD_TEST_WAV_DIR");
}

}  // namespace
