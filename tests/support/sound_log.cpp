/*
 * Points the audio layer's log variable at a path for the scope's life and parses the log a piece
 * at a time, remembering how far it has read.
 */
#include "support/sound_log.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace testsupport {

SoundLogScope::SoundLogScope(std::string path) : path_(std::move(path)) {
  setenv("BRISVANE_SOUND_LOG", path_.c_str(), 1);
}

SoundLogScope::~SoundLogScope() { unsetenv("BRISVANE_SOUND_LOG"); }

std::vector<StartedSound> SoundLogScope::started() {
  std::vector<StartedSound> out;
  std::ifstream log(path_, std::ios::binary);
  if (!log) return out;
  log.seekg(read_);
  std::string line;
  // Only whole lines count; a line still being written waits for the next call.
  while (std::getline(log, line) && !log.eof()) {
    // The offset advances by the line plus its newline, so the next call seeks past every line
    // taken.
    read_ += static_cast<std::streamoff>(line.size()) + 1;
    std::istringstream fields(line);
    StartedSound sound;
    std::string looped;
    // Fields are tab-separated: the name, a loop flag where only "1" means looped, then volume,
    // pan and pitch read as numbers.
    std::getline(fields, sound.name, '\t');
    std::getline(fields, looped, '\t');
    sound.looped = looped == "1";
    fields >> sound.volume >> sound.pan >> sound.pitch;
    out.push_back(std::move(sound));
  }
  return out;
}

}  // namespace testsupport
