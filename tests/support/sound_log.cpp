#include "support/sound_log.h"

#include <cstdlib>
#include <fstream>
#include <utility>

namespace testsupport {

SoundLogScope::SoundLogScope(std::string path) : path_(std::move(path)) {
  setenv("BRISVANE_SOUND_LOG", path_.c_str(), 1);
}

SoundLogScope::~SoundLogScope() { unsetenv("BRISVANE_SOUND_LOG"); }

std::vector<StartedSound> SoundLogScope::started() {
  std::vector<StartedSound> out;
  std::ifstream log(path_);
  std::string line;
  for (std::size_t n = 0; std::getline(log, line); ++n) {
    if (n < seen_) continue;
    const auto tab = line.find('\t');
    out.push_back({line.substr(0, tab), tab != std::string::npos && line.compare(tab + 1, 1, "1") == 0});
    ++seen_;
  }
  return out;
}

}  // namespace testsupport
