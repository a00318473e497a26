// A speech output for tests that records what it is asked to say. Put it in
// front of the process-wide outputs with RecordingSpeechScope.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/speech/selector.h"

namespace testsupport {

class RecordingSpeech final : public platform::speech::Output {
 public:
  struct Spoken {
    std::string text;
    bool interrupt;
    bool operator==(const Spoken&) const = default;
  };

  explicit RecordingSpeech(std::string name = "recording") : name_(std::move(name)) {}

  std::string name() const override { return name_; }
  bool is_active() override {
    ++asked;
    return active;
  }
  bool speak(const std::string& text, bool interrupt) override {
    if (fails) return false;
    spoken.push_back({text, interrupt});
    return true;
  }
  void silence() override { ++silenced; }

  // The texts alone, in order.
  std::vector<std::string> texts() const;

  bool active = true;
  // Active but the texts do not reach it (a daemon gone since it was asked).
  bool fails = false;
  int asked = 0;
  int silenced = 0;
  std::vector<Spoken> spoken;

 private:
  std::string name_;
};

// For its lifetime the process-wide speech outputs are just the recorder
// (the speech log and speech-dispatcher are left out); then the defaults
// come back.
class RecordingSpeechScope {
 public:
  RecordingSpeechScope();
  ~RecordingSpeechScope();
  RecordingSpeechScope(const RecordingSpeechScope&) = delete;
  RecordingSpeechScope& operator=(const RecordingSpeechScope&) = delete;
  RecordingSpeech& operator*() { return *speech_; }
  RecordingSpeech* operator->() { return speech_.get(); }

 private:
  std::shared_ptr<RecordingSpeech> speech_;
};

}  // namespace testsupport
