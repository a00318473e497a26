// Speech on Linux: outputs (the speech log, speech-dispatcher, ...) and the
// selector that speaks through the first one that reports itself active,
// asking afresh at every call.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::speech {

class Output {
 public:
  virtual ~Output() = default;
  // A short name for messages and tests ("speech log", "speech-dispatcher").
  virtual std::string name() const = 0;
  // Whether this output can speak now.
  virtual bool is_active() = 0;
  // Speaks the text; with `interrupt` it first cuts off speech in progress.
  virtual void speak(const std::string& text, bool interrupt) = 0;
  // Cuts off speech in progress.
  virtual void silence() = 0;
};

using OutputList = std::vector<std::shared_ptr<Output>>;

// The process-wide outputs in the order they are asked, made on first use:
// the speech log (active while BRISVANE_SPEECH_LOG names a file), then
// speech-dispatcher. Tests put a recording output in front.
OutputList& outputs();
// Back to the default list.
void reset_outputs();

class Selector {
 public:
  // Asks the process-wide outputs().
  Selector() = default;
  // Asks its own list.
  explicit Selector(OutputList own) : own_(std::move(own)) {}

  // Speaks through the first active output; with none active nothing happens.
  void speak(const std::string& text, bool interrupt = false);
  // The same as speak: speech only (nothing goes to a braille display).
  void output(const std::string& text, bool interrupt = false);
  // Silences the first active output.
  void silence();
  // The first active output, or nullptr.
  std::shared_ptr<Output> active_output();

 private:
  OutputList& list() { return own_ ? *own_ : outputs(); }
  std::optional<OutputList> own_;
};

}  // namespace platform::speech
