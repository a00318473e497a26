// The speech log: while the environment variable BRISVANE_SPEECH_LOG names a
// file, this output is active and appends every spoken text to it as one
// line, beside the voice that speaks it. End-to-end tests read it.
#pragma once

#include "platform/speech/selector.h"

namespace platform::speech {

class SpeechLog final : public Output {
 public:
  std::string name() const override { return "speech log"; }
  bool is_active() override;
  // False when the file cannot be written.
  bool speak(const std::string& text, bool interrupt) override;
  void silence() override {}
  bool records_only() const override { return true; }
};

}  // namespace platform::speech
