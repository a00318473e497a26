/*
 * Reads the environment variable afresh on every call, so setting or clearing it takes effect at
 * once. speak opens the file in append mode for each text and reports whether the flush succeeded.
 */
#include "platform/speech/speech_log.h"

#include <cstdlib>
#include <fstream>

namespace platform::speech {
namespace {

const char* log_path() {
  const char* path = std::getenv("BRISVANE_SPEECH_LOG");
  // An empty value counts as unset.
  return path != nullptr && *path != '\0' ? path : nullptr;
}

}  // namespace

bool SpeechLog::is_active() { return log_path() != nullptr; }

bool SpeechLog::speak(const std::string& text, bool) {
  const char* path = log_path();
  if (path == nullptr) return false;
  // One text, one line: line breaks inside it become spaces.
  std::string line = text;
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  std::ofstream out(path, std::ios::app | std::ios::binary);
  out << line << '\n';
  return static_cast<bool>(out.flush());
}

}  // namespace platform::speech
