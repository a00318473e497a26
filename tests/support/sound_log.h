// Reads the audio layer's sound log (BRISVANE_SOUND_LOG): which sounds were
// started, in order, and how. Setting the variable for the scope's life.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct StartedSound {
  std::string name;  // as logged: the name the sound was loaded by
  bool looped = false;
  double volume = 0;  // dB
  double pan = 0;
  double pitch = 0;  // percent of the stream's own rate
};

class SoundLogScope {
 public:
  explicit SoundLogScope(std::string path);
  ~SoundLogScope();
  SoundLogScope(const SoundLogScope&) = delete;
  SoundLogScope& operator=(const SoundLogScope&) = delete;

  // The sounds started since the last call.
  std::vector<StartedSound> started();

 private:
  std::string path_;
  std::streamoff read_ = 0;  // bytes of the log already read
};

}  // namespace testsupport
