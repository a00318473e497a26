// The macOS system speech synthesiser as the NSSS voice reaches it: the
// synthesiser class looked up in a framework, its instances, and a launcher
// for the system's `say` program. Only the interface exists on this system:
// looking the class up fails to load, as it does wherever AppKit is missing.
// Tests install a framework loader and a launcher of their own.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::speech::nsss {

// A synthesiser (NSSpeechSynthesizer instance).
class Synthesizer {
 public:
  virtual ~Synthesizer() = default;
  // Starts speaking and returns at once.
  virtual void startSpeakingString(const std::string& text) = 0;
  virtual void stopSpeaking() = 0;
  // Identifier of the current voice (dot-separated parts).
  virtual std::string voice() = 0;
  virtual void setVoice(const std::string& identifier) = 0;
  // Words per minute.
  virtual double rate() = 0;
  virtual void setRate(double rate) = 0;
  // 0.0 to 1.0.
  virtual double volume() = 0;
  virtual void setVolume(double volume) = 0;
};

// The synthesiser class.
class SynthesizerClass {
 public:
  virtual ~SynthesizerClass() = default;
  // Identifiers of the installed voices, in the system's order.
  virtual std::vector<std::string> availableVoices() = 0;
  // alloc + initWithVoice: with no voice (the system's default).
  virtual std::unique_ptr<Synthesizer> alloc_initWithVoice_nil() = 0;
};

// The framework could not be loaded at all.
class LoadFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Looks the class up in the named framework ("AppKit", "Cocoa"). Throws
// LoadFailure when the framework cannot be loaded; any other exception is a
// failure of the lookup itself.
using FrameworkLoader = std::function<std::shared_ptr<SynthesizerClass>(const std::string& framework)>;
std::shared_ptr<SynthesizerClass> load_synthesizer_class(const std::string& framework);
// nullptr puts the system's loader back.
void set_framework_loader(FrameworkLoader loader);

// Runs a program without a shell (argv[0] is looked up on PATH), its output
// going to ours, and waits for it. Answers its exit status, or -1 when it
// could not be started.
using Launcher = std::function<int(const std::vector<std::string>& argv)>;
int run_program(const std::vector<std::string>& argv);
// nullptr puts the real launcher back.
void set_launcher(Launcher launcher);

}  // namespace platform::speech::nsss
