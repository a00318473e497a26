/*
 * The constructor clears engine, BASS and platform state, silences the default device and turns
 * process exit into a thrown ProcessEnded. It then starts the engine when asked. The destructor
 * removes the hook and clears the same state again.
 */
#include "support/headless_engine.h"

#include "dazuz/audio/bass/bass.h"
#include "dazuz/dazuz.h"
#include "platform/bass/testing.h"
#include "platform/system.h"

namespace testsupport {
namespace {

void clean_slate() {
  dazuz::reset_state();
  dazuz::audio::bass::generic_output.reset();
  platform::bass::testing::reset();
  platform::reset_platform_name();
}

}  // namespace

HeadlessEngine::HeadlessEngine(bool start) {
  clean_slate();
  platform::bass::testing::set_default_device_silent(true);
  // Throwing lets a test catch a process exit and check its status.
  platform::set_exit_hook([](int status) { throw platform::ProcessEnded{status}; });
  if (start) {
    dazuz::initialize();
    dazuz::show_window();
  }
}

HeadlessEngine::~HeadlessEngine() {
  // The hook goes first, so clean_slate runs without it in place.
  platform::set_exit_hook(nullptr);
  clean_slate();
}

}  // namespace testsupport
