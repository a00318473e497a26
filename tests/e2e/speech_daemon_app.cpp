// Speaks what it is told on standard input through the game's speech path
// (the default outputs: speech log, speech-dispatcher, espeak-ng on the
// audio layer's first device), one command a line:
//   say TEXT   speaks TEXT after what is being said
//   cut TEXT   speaks TEXT, cutting off what is being said
//   await NAME asks the output of that name, as each speaking call does,
//              until it is active (for up to 20 s), then prints "active: NAME"
//   quit       ends the program
// For each text it prints the voice that spoke it and how long the call took:
//   spoken by <voice>: TEXT
//   took <milliseconds> ms: TEXT
// Prints "ready" once the audio device is open.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "platform/bass/bass.h"
#include "platform/clock.h"
#include "platform/speech/selector.h"
#include "platform/speech/speechd.h"
#include "speech/auto_.h"

namespace {

namespace ps = platform::speech;

// Passes everything on to an output and notes the voice that took a text.
class Noting final : public ps::Output {
 public:
  Noting(std::shared_ptr<ps::Output> inner, std::string& voice) : inner_(std::move(inner)), voice_(voice) {}
  std::string name() const override { return inner_->name(); }
  bool is_active() override { return inner_->is_active(); }
  bool speak(const std::string& text, bool interrupt) override {
    const bool taken = inner_->speak(text, interrupt);
    if (taken && !inner_->records_only()) voice_ = inner_->name();
    return taken;
  }
  void silence() override { inner_->silence(); }
  bool records_only() const override { return inner_->records_only(); }

 private:
  std::shared_ptr<ps::Output> inner_;
  std::string& voice_;
};

}  // namespace

int main() {
  // A daemon slowed by a busy machine must not pass for a hung one; the frozen
  // daemon still is one, after this longer wait.
  ps::SpeechDispatcher::reply_timeout_ms = 3000;
  if (!platform::bass::BASS_Init(1, 44100, 0, nullptr, nullptr) || !platform::bass::BASS_Start()) {
    std::printf("no audio device\n");
    return 2;
  }
  std::string voice;
  for (auto& out : ps::outputs()) out = std::make_shared<Noting>(out, voice);
  std::printf("ready\n");
  std::fflush(stdout);

  for (std::string line; std::getline(std::cin, line) && line != "quit";) {
    if (line.starts_with("await ")) {
      const std::string name = line.substr(6);
      for (auto& out : ps::outputs()) {
        if (out->name() != name) continue;
        for (int i = 0; i < 2000 && !out->is_active(); ++i) platform::sleep(0.01);
        if (out->is_active()) std::printf("active: %s\n", name.c_str());
      }
      std::fflush(stdout);
      continue;
    }
    const bool interrupt = line.starts_with("cut ");
    if (!interrupt && !line.starts_with("say ")) {
      std::printf("unknown command: %s\n", line.c_str());
      continue;
    }
    const std::string text = line.substr(4);
    voice = "nobody";
    const double start = platform::now();
    speech::auto_::speak(text, interrupt);
    const double took = platform::now() - start;
    std::printf("spoken by %s: %s\ntook %.1f ms: %s\n", voice.c_str(), text.c_str(), took * 1000, text.c_str());
    std::fflush(stdout);
  }
  ps::reset_outputs();
  platform::bass::BASS_Free();
  return 0;
}
