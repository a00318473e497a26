/*
 * Checks the tts_voice facade, which builds an NSSS engine (alternative 0) when the platform name
 * is Darwin and a SAPI5 engine (alternative 1) otherwise, then forwards speaking and properties to
 * it. On FreeBSD the SAPI5 engine refuses, so the facade fails with that engine's error.
 */
#include "speech/SAPI.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dazuz/errors.h"
#include "speech/fake_voices.h"

using speech::SAPI::tts_voice;
using testing::ElementsAre;

namespace {

TEST(TtsVoice, SapiFiveOnEverySystemButDarwin) {
  fakes::SapiScope scope("Linux");
  tts_voice v;
  EXPECT_EQ(v.engine.index(), 1u);
  scope.log().clear();
  // An interrupting speak makes the facade send the empty flag-3 Speak before the text, which goes
  // out with flags 1.
  v.speak("a");
  v.speak("b", true);
  // The facade stops; the engine's own interrupt stays off.
  EXPECT_THAT(scope.log(),
              ElementsAre("Speak(<pitch absmiddle='0'>a,1)", "Speak(,3)", "Speak(<pitch absmiddle='0'>b,1)"));
}

TEST(TtsVoice, PropertiesForwardUnchanged) {
  fakes::SapiScope scope;
  tts_voice v;
  // 150 words per minute maps to step 0, so the fake's rate stays 0 while the facade reads back
  // 150.
  v.rate(150);
  EXPECT_EQ(std::get<long long>(v.rate()), 150);
  EXPECT_EQ(scope.state->rate, 0);
  v.set_rate(228);
  EXPECT_EQ(std::get<long long>(v.get_rate()), 228);
  v.pitch(3.5);
  // Pitch 3.5 rounds half to even, giving 4.
  EXPECT_EQ(std::get<long long>(v.pitch()), 4);
  v.volume(40);
  EXPECT_EQ(std::get<long long>(v.get_volume()), 40);
  EXPECT_THAT(v.get_voices(), ElementsAre("Voice One", "Voice Two"));
  v.set_voice(std::string("Voice Two"));
  EXPECT_EQ(scope.state->current.id, "v2");
  // A refused volume leaves the previous 40 in place.
  EXPECT_THROW(v.set_volume(101), dazuz::InvalidValue);
  EXPECT_EQ(std::get<long long>(v.volume()), 40);
}

TEST(TtsVoice, MacSystemVoiceOnDarwin) {
  fakes::NsssScope scope;
  tts_voice v;
  EXPECT_EQ(v.engine.index(), 0u);
  v.speak("hi", true);
  // The Darwin engine logs its creation, then stops before speaking because interrupt is set.
  EXPECT_THAT(scope.log(), ElementsAre("init(nil)", "stop", "start(hi)"));
  try {
    v.set_pitch(1);
    FAIL() << "pitch accepted";
  } catch (const dazuz::InvalidValue& e) {
    EXPECT_STREQ(e.what(), "\"pitch\" not a recognized attribute");
  }
  v.rate(300);
  // NSSS rates read back as double, while SAPI5 rates read back as integers.
  EXPECT_DOUBLE_EQ(std::get<double>(v.rate()), 300);
}

TEST(TtsVoice, OtherSystemsFailWithTheSapiFiveError) {
  fakes::SapiScope scope("FreeBSD");
  try {
    tts_voice v;
    FAIL() << "made a voice";
  } catch (const dazuz::RuntimeError& e) {
    EXPECT_STREQ(e.what(), "Microsoft Speech API 5.x is only available on Windows");
  }
}

}  // namespace
