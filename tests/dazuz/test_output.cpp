// The engine's speech object.
#include <gtest/gtest.h>

#include "dazuz/dazuz.h"
#include "support/recording_speech.h"

using Spoken = testsupport::RecordingSpeech::Spoken;

TEST(EngineSpeech, SpeakAndOutputAlikeThroughTheFirstActiveOutput) {
  // Each speak or output call shows up in recorder->spoken as a (text, flag) pair, with the flag
  // false when the second argument is left out.
  testsupport::RecordingSpeechScope recorder;
  dazuz::output().speak("Options");
  dazuz::output().output("Options");
  dazuz::output().speak("Volume", true);
  dazuz::output().output("Volume", true);
  EXPECT_EQ(recorder->spoken, (std::vector<Spoken>{{"Options", false}, {"Options", false},
                                                   {"Volume", true}, {"Volume", true}}));
  // The same object every time.
  EXPECT_EQ(&dazuz::output(), &dazuz::output());

  // With the recorder inactive, the call still returns normally and records nothing.
  recorder->active = false;
  recorder->spoken.clear();
  EXPECT_NO_THROW(dazuz::output().speak("nobody hears this"));
  EXPECT_TRUE(recorder->spoken.empty());
}
