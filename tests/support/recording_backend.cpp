/*
 * Replaces dazuz::audio_backend with a package whose factory makes RecordingSound objects. Each of
 * these sounds appends its calls to one file-level log. The scope clears the log on entry and
 * restores the previous package on exit.
 */
#include "support/recording_backend.h"

#include <cstdio>
#include <memory>

#include "dazuz/dazuz.h"

namespace testsupport {
namespace {

// There is one log for all sounds and scopes; each scope's constructor clears it.
std::vector<std::string> recorded;

// %g drops trailing zeros, so pan 0.5 gives "pan 0.5" and pitch 100 gives "pitch 100".
std::string with(const char* what, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%s %g", what, value);
  return text;
}

class RecordingSound final : public dazuz::audio::AnySound {
 public:
  RecordingSound() { recorded.emplace_back("make"); }
  bool load(const std::string& filename) override {
    recorded.push_back("load " + filename);
    return true;
  }
  bool play() override { return note("play"); }
  bool stop() override { return note("stop"); }
  bool play_wait() override { return note("play_wait"); }
  bool close() override { return note("close"); }
  void pan(double value) override { recorded.push_back(with("pan", value)); }
  double pitch() const override { return pitch_; }
  void pitch(double percent) override {
    pitch_ = percent;
    recorded.push_back(with("pitch", percent));
  }
  double freq() const override { return 44100; }

 private:
  static bool note(const char* what) {
    recorded.emplace_back(what);
    return true;
  }
  double pitch_ = 100;
};

// Each sound made through the package logs "make" as it is built.
std::unique_ptr<dazuz::audio::AnySound> make_recording() { return std::make_unique<RecordingSound>(); }

// This has static storage, so the pointer the scope stores in audio_backend stays valid while it
// is in use.
constexpr dazuz::audio::BackendPackage recording_package{"recording", &make_recording};

}  // namespace

// The earlier package is saved before the swap, so the destructor can put back exactly that
// pointer.
RecordingBackendScope::RecordingBackendScope() : before_(dazuz::audio_backend) {
  recorded.clear();
  dazuz::audio_backend = &recording_package;
}

RecordingBackendScope::~RecordingBackendScope() { dazuz::audio_backend = before_; }

const std::vector<std::string>& RecordingBackendScope::calls() const { return recorded; }

}  // namespace testsupport
