// The shared state's sound pack: opened from a file in the working folder
// with its key, and what an unusable file does.
#include "core/globals.h"

#include <gtest/gtest.h>

#include "dazuz/dazuz.h"
#include "support/run_harness.h"

namespace g = core::globals;

namespace {

class SharedState : public ::testing::Test {
 protected:
  testsupport::RunHarness run;
  testsupport::WorkingFolderScope here{run.home.path()};
};

TEST_F(SharedState, TheSoundPackOpensAndServesEverySound) {
  dazuz::ResourceFile pack("pack key");
  pack.add_memory("only_here.ogg", testsupport::tone(0.02));
  pack.save("sounds.dat");
  g::set_sound_location("sounds.dat", "pack key");
  EXPECT_TRUE(dazuz::get_global_resource_file()->exist("only_here.ogg"));
  EXPECT_FALSE(dazuz::get_global_resource_file()->exist("go.ogg"));
  g::p().play_stationary("only_here.ogg", false);
  EXPECT_EQ(run.heard("only_here.ogg").size(), 1u);
  // The spare sound is one of the back-end in use.
  EXPECT_TRUE(g::lsound().load("only_here.ogg"));
  EXPECT_TRUE(g::lsound().play());
}

TEST_F(SharedState, AnUnusablePackReachesTheCaller) {
  EXPECT_THROW(g::set_sound_location("sounds.dat", "k"), dazuz::FileNotFound);
  run.home.write("sounds.dat", "NOTAPACK and some bytes");
  EXPECT_THROW(g::set_sound_location("sounds.dat", "k"), dazuz::InvalidPackHeader);
  // The pack registered before stays.
  EXPECT_TRUE(dazuz::get_global_resource_file()->exist("go.ogg"));
}

}  // namespace
