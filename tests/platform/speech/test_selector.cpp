// The speech selector and the speech log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/speech/selector.h"
#include "platform/speech/speech_log.h"
#include "support/recording_speech.h"

using platform::speech::Selector;
using testsupport::RecordingSpeech;
using Spoken = RecordingSpeech::Spoken;

namespace {

// The outputs are shared pointers, so the test can still read their records after handing them to
// a Selector.
std::vector<std::shared_ptr<RecordingSpeech>> three_outputs() {
  return {std::make_shared<RecordingSpeech>("first"), std::make_shared<RecordingSpeech>("second"),
          std::make_shared<RecordingSpeech>("third")};
}

}  // namespace

TEST(SpeechSelector, SpeaksThroughTheFirstActiveOutputAskedAfreshEachCall) {
  struct Case {
    const char* name;
    std::vector<bool> active;
    int speaker;  // index of the output that speaks, -1 for none
  };
  // active says which outputs report themselves active. speaker is the index expected to receive
  // both texts.
  const Case cases[] = {
      {"the first when it is active", {true, true, true}, 0},
      {"skips inactive ones", {false, true, true}, 1},
      {"the last resort", {false, false, true}, 2},
      {"none active: silent, no error", {false, false, false}, -1},
  };
  // One selector serves every case, so the cases also prove that activity is asked again on each
  // call rather than remembered.
  auto outs = three_outputs();
  Selector selector({outs[0], outs[1], outs[2]});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = 0; i < outs.size(); ++i) {
      outs[i]->active = c.active[i];
      // Records are cleared per case, so each case's expectations see only its own two calls.
      outs[i]->spoken.clear();
    }
    selector.speak("hello", true);
    // output() passes its text without interrupt, hence the expected pair {"again", false}.
    selector.output("again");
    for (int i = 0; i < 3; ++i) {
      if (i == c.speaker) {
        EXPECT_EQ(outs[i]->spoken, (std::vector<Spoken>{{"hello", true}, {"again", false}}));
      } else {
        EXPECT_TRUE(outs[i]->spoken.empty()) << outs[i]->name();
      }
    }
  }
}

TEST(SpeechSelector, AVoiceThatDoesNotTakeTheTextPassesItToTheNext) {
  auto outs = three_outputs();
  // The first output stays active but refuses the text, and the selector must then move on to the
  // second.
  outs[0]->fails = true;
  Selector selector({outs[0], outs[1], outs[2]});
  selector.speak("not lost");
  EXPECT_TRUE(outs[0]->spoken.empty());
  EXPECT_EQ(outs[1]->spoken, (std::vector<Spoken>{{"not lost", false}}));
  EXPECT_TRUE(outs[2]->spoken.empty());
  // asked staying 0 shows the selector stops at the first output that takes the text and never
  // queries the third.
  EXPECT_EQ(outs[2]->asked, 0);
}

TEST(SpeechSelector, InterruptSilencesEveryOtherVoiceAndQueueingSilencesNone) {
  struct Case {
    const char* name;
    bool interrupt;
    std::vector<int> silenced;
  };
  // Each list gives the silence counts of the three outputs in order. The second output is the one
  // that speaks.
  const Case cases[] = {
      // The inactive first voice may still be talking (a daemon that came
      // back while the last one spoke): it is silenced as well.
      {"interrupt", true, {1, 0, 1}},
      {"queued", false, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto outs = three_outputs();
    // The first output is inactive, so the second one speaks in both cases.
    outs[0]->active = false;
    // A temporary selector is enough, because only the outputs' own records are checked
    // afterwards.
    Selector({outs[0], outs[1], outs[2]}).speak("now", c.interrupt);
    EXPECT_EQ(outs[1]->spoken, (std::vector<Spoken>{{"now", c.interrupt}}));
    EXPECT_EQ((std::vector<int>{outs[0]->silenced, outs[1]->silenced, outs[2]->silenced}), c.silenced);
  }
}

TEST(SpeechSelector, SilenceGoesToEveryVoice) {
  auto outs = three_outputs();
  outs[0]->active = false;
  Selector selector({outs[0], outs[1], outs[2]});
  // silence() goes to the inactive first output as well, so all three counts must be 1.
  selector.silence();
  for (const auto& out : outs) EXPECT_EQ(out->silenced, 1) << out->name();
  // active_output() still reports the second output, the first active one.
  EXPECT_EQ(selector.active_output(), outs[1]);
}

TEST(SpeechSelector, DefaultSelectorUsesTheProcessWideOutputs) {
  {
    // While the scope lives, a default-built Selector speaks through this recorder.
    testsupport::RecordingSpeechScope recorder;
    Selector().speak("through the process list");
    EXPECT_EQ(recorder->texts(), std::vector<std::string>{"through the process list"});
  }
  // Back to the defaults: the speech log first, then speech-dispatcher (a
  // synthesiser that needs no daemon may follow).
  auto& outs = platform::speech::outputs();
  // Once the scope has ended, the process-wide list must again begin with the speech log and
  // speech-dispatcher, in that order.
  ASSERT_GE(outs.size(), 2u);
  EXPECT_EQ(outs[0]->name(), "speech log");
  EXPECT_EQ(outs[1]->name(), "speech-dispatcher");
}

class SpeechLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel test processes from sharing a log file. The file is removed
    // before and after each test.
    path_ = std::filesystem::temp_directory_path() /
            ("bd_speech_log_" + std::to_string(::getpid()) + ".txt");
    std::filesystem::remove(path_);
  }
  void TearDown() override {
    // The variable is unset so later tests run with no speech log.
    unsetenv("BRISVANE_SPEECH_LOG");
    std::filesystem::remove(path_);
  }
  std::vector<std::string> lines() const {
    std::ifstream in(path_);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  std::filesystem::path path_;
};

// The same log object changes answer as the variable changes, so it reads the variable on each
// call. An empty value counts as unset.
TEST_F(SpeechLogTest, ActiveOnlyWhileTheVariableNamesAFile) {
  platform::speech::SpeechLog log;
  unsetenv("BRISVANE_SPEECH_LOG");
  EXPECT_FALSE(log.is_active());
  setenv("BRISVANE_SPEECH_LOG", "", 1);
  EXPECT_FALSE(log.is_active());
  setenv("BRISVANE_SPEECH_LOG", path_.c_str(), 1);
  EXPECT_TRUE(log.is_active());
}

TEST_F(SpeechLogTest, TheLogRecordsEachTextAsOneLineWhileTheVoiceStillSpeaks) {
  setenv("BRISVANE_SPEECH_LOG", path_.c_str(), 1);
  auto voice = std::make_shared<RecordingSpeech>("voice");
  // The log comes first in the list, yet the voice still receives every text: taking the text does
  // not end the selector's search at the log.
  Selector selector({std::make_shared<platform::speech::SpeechLog>(), voice});
  selector.speak("Welcome");
  selector.speak("Welcome", true);
  selector.output("two\nlines");
  selector.speak("");
  // A newline inside a text is written as a space, so each text stays one line. An empty text
  // gives an empty line.
  EXPECT_EQ(lines(), (std::vector<std::string>{"Welcome", "Welcome", "two lines", ""}));
  EXPECT_EQ(voice->spoken, (std::vector<Spoken>{{"Welcome", false}, {"Welcome", true}, {"two\nlines", false},
                                                {"", false}}));
  // The log is not a voice: an interrupt does not silence the voice that spoke.
  EXPECT_EQ(voice->silenced, 0);
  // active_output() names the voice that spoke and never the log. It is null below, when only the
  // log took the text.
  EXPECT_EQ(selector.active_output(), voice);
  // With no voice at all the log still records.
  voice->active = false;
  selector.speak("heard by nobody");
  EXPECT_EQ(lines().back(), "heard by nobody");
  EXPECT_EQ(selector.active_output(), nullptr);
}

TEST_F(SpeechLogTest, TheDefaultOutputsLogEachTextOncePerCall) {
  // The process-wide outputs are reset first, so the default selector uses the defaults, and each
  // call must add exactly one line.
  platform::speech::reset_outputs();
  setenv("BRISVANE_SPEECH_LOG", path_.c_str(), 1);
  Selector selector;
  selector.speak("Welcome");
  selector.speak("again", true);
  EXPECT_EQ(lines(), (std::vector<std::string>{"Welcome", "again"}));
}
