// Speech on Linux: outputs (the speech log, speech-dispatcher, espeak-ng) and
// the selector that speaks through the first voice that reports itself active
// and takes the text, asking afresh at every call. The speech log is not a
// voice: it records every text beside the voice that speaks it.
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
  // Speaks the text; with `interrupt` it first cuts off its own speech in
  // progress, without it the text follows what is being said. False when the
  // text did not reach the output (the selector then asks the next one).
  virtual bool speak(const std::string& text, bool interrupt) = 0;
  // Cuts off its own speech in progress.
  virtual void silence() = 0;
  // True for an output that only keeps a record of what is said: it is given
  // every text, and the voices are asked as if it were not there.
  virtual bool records_only() const { return false; }
};

using OutputList = std::vector<std::shared_ptr<Output>>;

// The process-wide outputs in the order they are asked, made on first use:
// the speech log (active while BRISVANE_SPEECH_LOG names a file), then
// speech-dispatcher, then espeak-ng. Tests put a recording output in front.
OutputList& outputs();
// Back to the default list.
void reset_outputs();

class Selector {
 public:
  // Asks the process-wide outputs().
  Selector() = default;
  // Asks its own list.
  explicit Selector(OutputList own) : own_(std::move(own)) {}

  // Gives the text to every active record and speaks it through the first
  // active voice that takes it; with none, nothing is said and nothing fails.
  // With `interrupt` every other voice is silenced too, so that a voice still
  // talking from before the active one changed does not talk over it.
  void speak(const std::string& text, bool interrupt = false);
  // The same as speak: speech only (nothing goes to a braille display).
  void output(const std::string& text, bool interrupt = false);
  // Silences every voice.
  void silence();
  // The first active voice, or nullptr.
  std::shared_ptr<Output> active_output();

 private:
  // A copy, so an output that changes the list while asked does no harm.
  OutputList current() { return own_ ? *own_ : outputs(); }
  std::optional<OutputList> own_;
};

}  // namespace platform::speech
