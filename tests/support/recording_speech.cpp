/*
 * The scope makes a fresh recorder the only process-wide speech output and restores the defaults
 * when it ends. texts drops the interrupt flags from the log.
 */
#include "support/recording_speech.h"

namespace testsupport {

std::vector<std::string> RecordingSpeech::texts() const {
  std::vector<std::string> out;
  for (const auto& s : spoken) out.push_back(s.text);
  return out;
}

RecordingSpeechScope::RecordingSpeechScope() : speech_(std::make_shared<RecordingSpeech>()) {
  platform::speech::outputs() = {speech_};
}

RecordingSpeechScope::~RecordingSpeechScope() { platform::speech::reset_outputs(); }

}  // namespace testsupport
