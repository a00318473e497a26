#include "platform/speech/speechd.h"

#include <speech-dispatcher/libspeechd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>

namespace platform::speech {
namespace {

// Writing to a daemon that went away raises SIGPIPE, which would end the
// program. While alive, this keeps SIGPIPE from the calling thread and
// swallows one that the calls raised.
class SigpipeGuard {
 public:
  SigpipeGuard() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SigpipeGuard() {
    if (!was_pending_) {
      sigset_t pending;
      sigpending(&pending);
      if (sigismember(&pending, SIGPIPE) == 1) {
        timespec zero{0, 0};
        sigtimedwait(&pipe_, nullptr, &zero);
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t old_{};
  bool was_pending_ = false;
};

SPDConnection* as_connection(void* p) { return static_cast<SPDConnection*>(p); }

}  // namespace

SpeechDispatcher::~SpeechDispatcher() { close(); }

bool SpeechDispatcher::open() {
  if (connection_ != nullptr) return true;
  char* error = nullptr;
  SigpipeGuard guard;
  // No autospawn: the daemon is the screen reader's business, not ours.
  connection_ = spd_open2("brisvane-dorrelay", "main", nullptr, SPD_MODE_SINGLE, nullptr, 0, &error);
  std::free(error);
  return connection_ != nullptr;
}

void SpeechDispatcher::close() {
  if (connection_ == nullptr) return;
  SigpipeGuard guard;
  spd_close(as_connection(connection_));
  connection_ = nullptr;
}

bool SpeechDispatcher::is_active() { return open(); }

template <class Calls>
void SpeechDispatcher::with_retry(Calls calls) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!open()) return;
    bool ok;
    {
      SigpipeGuard guard;
      ok = calls(as_connection(connection_));
    }
    if (ok) return;
    close();
  }
}

void SpeechDispatcher::speak(const std::string& text, bool interrupt) {
  with_retry([&](SPDConnection* c) {
    if (interrupt && spd_cancel(c) != 0) return false;
    // The daemon refuses an empty message; there is nothing to say anyway.
    return text.empty() || spd_say(c, SPD_TEXT, text.c_str()) >= 0;
  });
}

void SpeechDispatcher::silence() {
  with_retry([](SPDConnection* c) { return spd_cancel(c) == 0; });
}

}  // namespace platform::speech
