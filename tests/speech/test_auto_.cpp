/*
 * Tests speech::auto_ with a recording output installed. They check that the interrupt flag
 * defaults to true and that the active output is asked again for each sentence. They also check
 * that the Darwin path speaks only through one kept module voice, leaving the recorder untouched.
 */
#include "speech/auto_.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "speech/fake_voices.h"
#include "support/recording_speech.h"

using testing::ElementsAre;
using testing::IsEmpty;
using Spoken = testsupport::RecordingSpeech::Spoken;

namespace {

TEST(AutoSpeak, InterruptsByDefaultThroughTheActiveOutput) {
  testsupport::RecordingSpeechScope rec;
  speech::auto_::speak("first");
  speech::auto_::speak("second", false);
  // Even an empty text is passed on, with the default interrupt.
  speech::auto_::speak("");
  EXPECT_THAT(rec->spoken, ElementsAre(Spoken{"first", true}, Spoken{"second", false}, Spoken{"", true}));
}

TEST(AutoSpeak, LooksForTheActiveOutputAgainForEverySentence) {
  testsupport::RecordingSpeechScope rec;
  auto fallback = std::make_shared<testsupport::RecordingSpeech>("fallback");
  // The fallback sits after the recorder in the list, so it gets a sentence only while the
  // recorder says it is inactive.
  platform::speech::outputs().push_back(fallback);
  rec->active = false;
  speech::auto_::speak("one");
  rec->active = true;  // a screen reader started
  speech::auto_::speak("two");
  rec->active = false;  // and closed again
  speech::auto_::speak("three");
  EXPECT_THAT(rec->texts(), ElementsAre("two"));
  EXPECT_THAT(fallback->texts(), ElementsAre("one", "three"));
}

TEST(AutoSpeak, DarwinSpeaksThroughTheModuleVoiceOnly) {
  testsupport::RecordingSpeechScope rec;
  fakes::NsssScope mac;
  speech::auto_::reset_voice();
  speech::auto_::v().set_rate(320);
  speech::auto_::speak("hello");
  speech::auto_::speak("more", false);
  EXPECT_THAT(rec->spoken, IsEmpty());
  // The stop comes before "hello" because that call interrupts by default, while "more" passes
  // false and starts without one.
  EXPECT_THAT(mac.log(), ElementsAre("init(nil)", "setRate(320.000000)", "stop", "start(hello)", "start(more)"));
  EXPECT_EQ(&speech::auto_::v(), &speech::auto_::v());  // one voice, kept
  speech::auto_::reset_voice();
}

}  // namespace
