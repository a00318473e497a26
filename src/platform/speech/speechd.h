// Speech through speech-dispatcher, the speech channel Linux screen readers
// use. Active while a daemon answers; the daemon is never started by us.
// One connection is kept; after a failure it is opened again.
#pragma once

#include "platform/speech/selector.h"

namespace platform::speech {

class SpeechDispatcher final : public Output {
 public:
  SpeechDispatcher() = default;
  ~SpeechDispatcher() override;
  SpeechDispatcher(const SpeechDispatcher&) = delete;
  SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

  std::string name() const override { return "speech-dispatcher"; }
  // True when a connection is open or can be opened now.
  bool is_active() override;
  void speak(const std::string& text, bool interrupt) override;
  void silence() override;

 private:
  bool open();
  void close();
  // Runs the calls on the connection; on a failure opens a new connection
  // and tries once more.
  template <class Calls>
  void with_retry(Calls calls);

  // The library's connection (an SPDConnection*), or nullptr.
  void* connection_ = nullptr;
};

}  // namespace platform::speech
