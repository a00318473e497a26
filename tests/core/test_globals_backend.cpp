// Loading the shared game state starts the engine on BASS only when it is not
// running: an engine already running keeps the back-end it was started with.
#include <gtest/gtest.h>

#include "core/globals.h"
#include "dazuz/audio/openal/openal.h"
#include "dazuz/dazuz.h"
#include "support/env_scope.h"
#include "support/headless_engine.h"

TEST(GlobalsBackend, LoadKeepsTheBackendOfARunningEngine) {
  // OpenAL Soft on its silent output.
  testsupport::EnvScope null_output("ALSOFT_DRIVERS", "null");
  struct Case {
    const char* what;
    int started_on;  // -1: the engine is not running
    const char* expected;
  };
  const Case cases[] = {
      {"not running: load starts it on BASS", -1, "bass"},
      {"running on BASS", dazuz::AudioBackend::BASS, "bass"},
      {"running on OpenAL", dazuz::AudioBackend::OPENAL, "openal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::HeadlessEngine engine(false);
    core::globals::reset();
    if (c.started_on >= 0) dazuz::initialize(c.started_on);
    const dazuz::audio::AudioBackend* before = dazuz::audio_backend_class.get();

    core::globals::load();

    EXPECT_TRUE(dazuz::running);
    EXPECT_STREQ(dazuz::backend_package().name, c.expected);
    if (before) {
      EXPECT_EQ(dazuz::audio_backend_class.get(), before) << "the back-end was started again";
    }
    core::globals::p();  // the game pool is there either way
    core::globals::reset();
  }
  dazuz::audio::openal::reset_state();
}
