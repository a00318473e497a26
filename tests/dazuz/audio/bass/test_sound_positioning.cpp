// Pan, volume and pitch from a source's place relative to a listener, with
// pan_step 20, volume_step 2 and behind_pitch_decrease 4 unless said.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include "dazuz/audio/bass/sound_positioning.h"
#include "sound_fixture.h"

using dazuz::audio::bass::Sound;
using namespace dazuz::audio::bass::sound_positioning;
using namespace soundtest;

namespace {

// Every test gets a pack holding one half-second tone named a.wav, so each Sound here can load a
// real stream.
class Positioning : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    register_pack({{"a.wav", tone(0.5)}});
  }
  // Returns a fresh Sound loaded from the pack; a failed load shows up as a failed expectation
  // instead of stopping the case.
  Sound loaded() {
    Sound s;
    EXPECT_TRUE(s.load("a.wav"));
    return s;
  }
};

// A quarter turn in radians, the unit these positioning functions take for rotation.
constexpr double kQuarter = std::numbers::pi / 2;

}  // namespace

TEST_F(Positioning, SourcesAroundTheListener) {
  struct Case {
    const char* what;
    std::function<void(Sound&)> place;
    double pan, volume, pitch;  // pitch 130 where the function leaves it alone
  };
  // Expected values are the offset times the step, clamped to ±100 for pan and to -100 for volume.
  // For example, 2-D right and behind at (3, -2) gives pan 3·20 = 60, volume -(3+2)·2 = -10 and
  // pitch 100 - 4 = 96. Behind and below each drop the pitch by 4, so (0, -1, -1) gives 92.
  const Case cases[] = {
      {"at the listener", [](Sound& s) { position_sound_3d(s, 1, 2, 3, 1, 2, 3, 0, 20, 2, 4); }, 0, 0, 100},
      {"1-D to the left", [](Sound& s) { position_sound_1d(s, 5, 2, 20, 2); }, -60, -6, 130},
      {"1-D far right", [](Sound& s) { position_sound_1d(s, 0, 60, 20, 2); }, 100, -100, 130},
      {"2-D right and behind", [](Sound& s) { position_sound_2d(s, 0, 0, 3, -2, 0.0, 20, 2, 4); }, 60, -10, 96},
      {"3-D left, ahead, below",
       [](Sound& s) { position_sound_3d(s, 0, 0, 0, -10, 5, -1, 0.0, 20, 2, 4); }, -100, -32, 96},
      {"3-D behind and below", [](Sound& s) { position_sound_3d(s, 0, 0, 0, 0, -1, -1, 0.0, 20, 2, 4); }, 0, -4, 92},
      {"negative pitch drop", [](Sound& s) { position_sound_3d(s, 0, 0, 0, 0, -1, -1, 0.0, 20, 2, -4); }, 0, -4, 92},
      {"turned a quarter: ahead becomes left",
       [](Sound& s) { position_sound_2d(s, 0, 0, 0, 2, kQuarter, 20, 2, 4); }, -40, -4, 100},
      {"negative turn: none", [](Sound& s) { position_sound_2d(s, 0, 0, 0, 2, -kQuarter, 20, 2, 4); }, 0, -4, 100},
      {"3-D turn leaves z", [](Sound& s) { position_sound_3d(s, 0, 0, 0, 0, 2, 1, kQuarter, 20, 2, 4); }, -40, -6, 100},
      // 100 - 120 is clamped to 0: a rate of 0, which the layer takes as the stream's own.
      {"pitch floor", [](Sound& s) { position_sound_3d(s, 0, 0, 0, 0, -1, -1, 0.0, 20, 2, 60); }, 0, -4, 100},
      {"custom start values",
       [](Sound& s) { position_sound_custom_2d(s, 0, 0, 1, 1, 0.0, 20, 2, 4, -30, -10, 80); }, -10, -14, 80},
      {"custom 1-D", [](Sound& s) { position_sound_custom_1d(s, 0, -1, 20, 2, 50, -20); }, 30, -22, 130},
      {"start volume above 0 is capped by the sound",
       [](Sound& s) { position_sound_custom_1d(s, 0, 0, 20, 2, 0, 6); }, 0, 0, 130},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Sound s = loaded();
    // Setting pitch 130 before placing shows which functions touch pitch: the 1-D ones leave it,
    // so their cases expect 130.
    s.pitch(130);
    c.place(s);
    EXPECT_NEAR(s.pan(), c.pan, 1e-4);
    // Volumes come out as whole multiples of the step, so an exact comparison is intended.
    EXPECT_EQ(s.volume(), c.volume);
    EXPECT_NEAR(s.pitch(), c.pitch, 1e-4);
  }
}

TEST_F(Positioning, OnlyValuesThatDifferAreSet) {
  Sound s = loaded();
  position_sound_2d(s, 0, 0, 5, 0, 0.0, 20, 2, 4);
  // Five units to the right at volume step 2 gives -10.
  ASSERT_EQ(s.volume(), -10);
  s.handle->set_volume(0.32);  // still reads -10
  // The repeat call computes -10 again, equal to what the Sound reports, so nothing is written and
  // the raw 0.32 stays on the handle. Only a changed result, -12 at six units, reaches the handle.
  position_sound_2d(s, 0, 0, 5, 0, 0.0, 20, 2, 4);
  EXPECT_FLOAT_EQ(static_cast<float>(s.handle->volume()), 0.32f);
  position_sound_2d(s, 0, 0, 6, 0, 0.0, 20, 2, 4);
  EXPECT_EQ(s.volume(), -12);
}

// With no stream loaded, every positioning call is passed over, custom start values included, so
// the Sound stays inactive at pan 0.
TEST_F(Positioning, ASoundWithoutAStreamIsLeftAlone) {
  Sound s;
  position_sound_custom_3d(s, 0, 0, 0, 5, -5, -5, 1.0, 20, 2, 4, 10, -10, 90);
  position_sound_1d(s, 0, 5, 20, 2);
  EXPECT_FALSE(s.is_active());
  EXPECT_EQ(s.pan(), 0);
}
