// Stand-ins for the two system voices' platforms, recording every call in
// one log: a SAPI-like platform and the macOS synthesiser with its launcher.
// Installed for the life of the fixture object; the real ones come back after.
// Also the helpers that check refusals.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dazuz/errors.h"
#include "platform/speech/nsss.h"
#include "platform/speech/sapi.h"
#include "platform/system.h"
#include "speech/NSSS.h"
#include "speech/voice_common.h"

namespace fakes {

namespace sapi = platform::speech::sapi;
namespace nsss = platform::speech::nsss;

// One state is shared by a FakeSapi and every voice and stream it creates. All their calls land in
// one log, and setters change the values that getters return.
struct SapiState {
  std::vector<std::string> log;
  // Two voices, with the first one current; tests replace the list to try other descriptions.
  std::vector<sapi::VoiceToken> voices{{"v1", "Voice One"}, {"v2", "Voice Two"}};
  sapi::VoiceToken current{"v1", "Voice One"};
  int rate = 0;
  int volume = 100;
  // When fail_create is set, create_voice throws before any voice exists. fail_speak makes Speak
  // throw after it has logged the call.
  bool fail_create = false;
  bool fail_speak = false;
};

class FakeStream : public sapi::SpFileStream {
 public:
  explicit FakeStream(std::shared_ptr<SapiState> s) : s_(std::move(s)) {}
  // Logs the path and mode so tests can check which file was opened and how.
  void Open(const std::string& path, int mode) override {
    s_->log.push_back("Open(" + path + "," + std::to_string(mode) + ")");
  }
  void Close() override { s_->log.push_back("Close"); }

 private:
  std::shared_ptr<SapiState> s_;
};

class FakeVoice : public sapi::SpVoice {
 public:
  explicit FakeVoice(std::shared_ptr<SapiState> s) : s_(std::move(s)) {}
  void Speak(const std::string& text, int flags) override {
    s_->log.push_back("Speak(" + text + "," + std::to_string(flags) + ")");
    // The call is logged before the throw, so a failed Speak still shows in the log.
    if (s_->fail_speak) throw std::runtime_error("speak failed");
  }
  // Getters log nothing. Only setters and actions appear in the log, which lets tests check that
  // refused settings sent nothing.
  std::vector<sapi::VoiceToken> GetVoices() override { return s_->voices; }
  sapi::VoiceToken Voice() override { return s_->current; }
  void Voice(const sapi::VoiceToken& token) override {
    s_->log.push_back("Voice=" + token.id);
    s_->current = token;
  }
  int Rate() override { return s_->rate; }
  void Rate(int rate) override {
    s_->log.push_back("Rate=" + std::to_string(rate));
    s_->rate = rate;
  }
  int Volume() override { return s_->volume; }
  void Volume(int volume) override {
    s_->log.push_back("Volume=" + std::to_string(volume));
    s_->volume = volume;
  }
  void AudioOutputStream(std::shared_ptr<sapi::SpFileStream> stream) override {
    // A null stream means output goes back to audio, logged as Output=audio.
    s_->log.push_back(stream ? "Output=file" : "Output=audio");
  }

 private:
  std::shared_ptr<SapiState> s_;
};

class FakeSapi : public sapi::Platform {
 public:
  explicit FakeSapi(std::shared_ptr<SapiState> s) : s_(std::move(s)) {}
  void CoInitialize() override { s_->log.push_back("CoInitialize"); }
  std::unique_ptr<sapi::SpVoice> create_voice() override {
    // With fail_create set, no voice is made and the runtime_error reaches the caller.
    if (s_->fail_create) throw std::runtime_error("no voice");
    return std::make_unique<FakeVoice>(s_);
  }
  std::shared_ptr<sapi::SpFileStream> create_file_stream() override { return std::make_shared<FakeStream>(s_); }

 private:
  std::shared_ptr<SapiState> s_;
};

// The fake SAPI-like platform on "Linux".
struct SapiScope {
  // The state is made before the constructor body runs, so the fake platform installed there
  // shares it.
  std::shared_ptr<SapiState> state = std::make_shared<SapiState>();
  explicit SapiScope(const std::string& system = "Linux") {
    platform::set_platform_name(system);
    sapi::set_platform(std::make_shared<FakeSapi>(state));
  }
  // Removes the fake before restoring the name, reversing the constructor's order.
  ~SapiScope() {
    sapi::set_platform(nullptr);
    platform::reset_platform_name();
  }
  std::vector<std::string>& log() { return state->log; }
};

struct NsssState {
  std::vector<std::string> log;
  // Each voice's name is its identifier's last dotted part; Plain has no dot and is its own name.
  std::vector<std::string> voices{"com.apple.speech.synthesis.voice.Alex", "com.apple.voice.compact.en-GB.Daniel",
                                  "Plain"};
  std::string voice = "com.apple.speech.synthesis.voice.Alex";
  // The rate starts at 175, and volume runs from 0.0 to 1.0 here.
  double rate = 175;
  double volume = 1.0;
  // Holds the argument vector of each launch, in order.
  std::vector<std::vector<std::string>> launched;
};

class FakeSynth : public nsss::Synthesizer {
 public:
  explicit FakeSynth(std::shared_ptr<NsssState> s) : s_(std::move(s)) {}
  void startSpeakingString(const std::string& text) override { s_->log.push_back("start(" + text + ")"); }
  void stopSpeaking() override { s_->log.push_back("stop"); }
  std::string voice() override { return s_->voice; }
  void setVoice(const std::string& id) override {
    s_->log.push_back("setVoice(" + id + ")");
    s_->voice = id;
  }
  double rate() override { return s_->rate; }
  void setRate(double r) override {
    // std::to_string prints doubles with six decimals, so a rate of 210 logs as
    // setRate(210.000000).
    s_->log.push_back("setRate(" + std::to_string(r) + ")");
    s_->rate = r;
  }
  double volume() override { return s_->volume; }
  void setVolume(double v) override {
    s_->log.push_back("setVolume(" + std::to_string(v) + ")");
    s_->volume = v;
  }

 private:
  std::shared_ptr<NsssState> s_;
};

class FakeSynthClass : public nsss::SynthesizerClass {
 public:
  explicit FakeSynthClass(std::shared_ptr<NsssState> s) : s_(std::move(s)) {}
  std::vector<std::string> availableVoices() override { return s_->voices; }
  // Each synthesiser made is logged as init(nil) and shares the same state.
  std::unique_ptr<nsss::Synthesizer> alloc_initWithVoice_nil() override {
    s_->log.push_back("init(nil)");
    return std::make_unique<FakeSynth>(s_);
  }

 private:
  std::shared_ptr<NsssState> s_;
};

// The fake synthesiser on "Darwin", found in `framework` (the other
// framework fails to load).
struct NsssScope {
  std::shared_ptr<NsssState> state = std::make_shared<NsssState>();
  std::vector<std::string> asked;
  explicit NsssScope(const std::string& framework = "AppKit", const std::string& system = "Darwin") {
    platform::set_platform_name(system);
    // The loader records every framework name asked for and throws LoadFailure for any name but
    // framework. It and the launcher capture this, so the scope must outlive their use.
    nsss::set_framework_loader([this, framework](const std::string& name) -> std::shared_ptr<nsss::SynthesizerClass> {
      asked.push_back(name);
      if (name != framework) throw nsss::LoadFailure(name + " missing");
      return std::make_shared<FakeSynthClass>(state);
    });
    // The launcher records the argument vector and reports 0 without running anything.
    nsss::set_launcher([this](const std::vector<std::string>& argv) {
      state->launched.push_back(argv);
      return 0;
    });
    // Clears what speech::NSSS has cached, so the next construction looks up the framework through
    // the fake loader.
    speech::NSSS::reset_module();
  }
  ~NsssScope() {
    nsss::set_framework_loader(nullptr);
    nsss::set_launcher(nullptr);
    // Resets again once the fakes are gone, so later tests do not reuse the fake class.
    speech::NSSS::reset_module();
    platform::reset_platform_name();
  }
  std::vector<std::string>& log() { return state->log; }
};

// The message of the error of kind E that f throws ("<no error>" when none).
template <class E>
std::string message_of(const std::function<void()>& f) {
  // Only E is caught; any other exception passes through to the test.
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "<no error>";
}

// One refused setting: the attribute, the value and the expected message of
// a TypeError (type_error) or an InvalidValue.
struct Refusal {
  const char* attribute;
  speech::Value value;
  std::string message;
  bool type_error;
};

// Sets each attribute through voice.set and expects the exception type chosen by type_error, with
// exactly the given message. A call that throws nothing yields <no error> and fails the check.
template <class Voice>
void expect_refusals(Voice& voice, const std::vector<Refusal>& cases) {
  for (const auto& c : cases) {
    // call captures by reference, so each run sees the current case.
    const auto call = [&] { voice.set(c.attribute, c.value); };
    if (c.type_error) {
      EXPECT_EQ(message_of<dazuz::TypeError>(call), c.message);
    } else {
      EXPECT_EQ(message_of<dazuz::InvalidValue>(call), c.message);
    }
  }
}

}  // namespace fakes
