// A back-end package whose sounds record what is asked of them, in place of
// the running back-end's package for the life of the scope (the engine's
// back-end object stays as it is). It tells whether code makes its sounds
// through the running back-end rather than through one back-end's class.
#pragma once

#include <string>
#include <vector>

#include "dazuz/audio/backend.h"

namespace testsupport {

class RecordingBackendScope {
 public:
  RecordingBackendScope();
  ~RecordingBackendScope();
  RecordingBackendScope(const RecordingBackendScope&) = delete;
  RecordingBackendScope& operator=(const RecordingBackendScope&) = delete;

  // Every call to the sounds made meanwhile, in order: "make", "load NAME",
  // "play", "stop", "play_wait", "close", "pan V", "pitch V" (V as %g).
  // freq() answers 44100 and pitch() the last pitch set (100 at first),
  // without a line.
  const std::vector<std::string>& calls() const;

 private:
  const dazuz::audio::BackendPackage* before_;
};

}  // namespace testsupport
