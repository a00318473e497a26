/*
 * Records each text with its interrupt flag and checks that speak follows speech in progress by
 * default, interrupting only when its second argument is true.
 */
#include "tools/speak.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/recording_speech.h"

using testing::ElementsAre;
using Spoken = testsupport::RecordingSpeech::Spoken;

namespace {

TEST(ToolsSpeak, FollowsSpeechInProgressUnlessAskedToInterrupt) {
  testsupport::RecordingSpeechScope rec;
  tools::speak("menu item");
  tools::speak("next item");
  tools::speak("repeat", true);
  EXPECT_THAT(rec->spoken,
              ElementsAre(Spoken{"menu item", false}, Spoken{"next item", false}, Spoken{"repeat", true}));
}

}  // namespace
