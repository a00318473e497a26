// Speech through speech-dispatcher, the speech channel Linux screen readers
// use. We speak its protocol (SSIP) ourselves on the address libspeechd finds
// (SPEECHD_ADDRESS, else the user's runtime folder), so that every exchange
// is bounded; the daemon is never started by us. One connection is kept.
//
// Texts are sent at the MESSAGE priority, which queues behind what is being
// said; an interrupt cancels our own messages first. A daemon that does not
// answer within reply_timeout_ms counts as hung: the call fails (the selector
// hands the text to the next output) and the connection is kept only to
// notice, at no cost, when the daemon answers or goes away. Until then the
// output is inactive, so a hung daemon costs the game one time-out, not one
// per text.
#pragma once

#include <string>

#include "platform/speech/selector.h"

namespace platform::speech {

class SpeechDispatcher final : public Output {
 public:
  // How long the daemon may take to accept a connection, take a request or
  // answer one. Tests that drive a real daemon on a busy machine lengthen it,
  // so that only the daemon they freeze counts as hung.
  static inline int reply_timeout_ms = 500;

  SpeechDispatcher() = default;
  ~SpeechDispatcher() override;
  SpeechDispatcher(const SpeechDispatcher&) = delete;
  SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

  std::string name() const override { return "speech-dispatcher"; }
  // True when the kept connection is usable or a new one can be made now;
  // false while a hung daemon has not answered.
  bool is_active() override;
  bool speak(const std::string& text, bool interrupt) override;
  // Cancels our messages, when a connection is open (a new one would have
  // none to cancel).
  void silence() override;

 private:
  bool open();
  void close();
  // Drops the kept connection when the daemon closed it or spoke out of turn.
  void drop_if_stale();
  // Sends one request line (CRLF added) and reads its reply: true for a
  // success reply (2xx; exactly `expected` when given). On a failure the
  // connection is closed; on a time-out it is kept as the hung one.
  bool exchange(const std::string& request, int expected = 0);

  int fd_ = -1;       // the connection, or -1
  int hung_fd_ = -1;  // the connection of a daemon that did not answer, or -1
  std::string received_;  // reply bytes read past the last line used
};

}  // namespace platform::speech
