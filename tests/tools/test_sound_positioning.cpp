// The game pool's positioning with its own steps (pan 20, volume 2, behind
// -5), on real sounds of the audio layer's silent device.
#include "tools/sound_positioning.h"

#include <functional>
#include <numbers>

#include <gtest/gtest.h>

#include "dazuz/audio/bass/sound_fixture.h"

using tools::Sound;

namespace {

// Each test loads the same half-second tone, so every case starts from a fresh sound.
class ToolsPositioning : public soundtest::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    register_pack({{"a.wav", soundtest::tone(0.5)}});
  }
};

// A quarter turn in radians. A positive facing turns a source ahead into one on the left, while
// this negative angle leaves the placement as if unturned.
constexpr double q = std::numbers::pi / 2;

TEST_F(ToolsPositioning, PlacementTable) {
  struct Case {
    const char* what;
    std::function<void(Sound&)> place;
    double pan, volume, pitch;  // pitch 130 where the function leaves it alone
  };
  // The space case puts the listener at (0,0,5) and the source at (2,-1,2): pan 2·20 = 40, volume
  // -(2+1+3)·2 = -12, and behind plus below take 5 twice off 100 for pitch 90. In the far case pan
  // -600 and volume -220 both clamp to -100.
  const Case cases[] = {
      {"worked case: left and behind", [](Sound& s) { tools::position_sound_2d(s, 10, 5, 7, 2, 0, 20, 2, -5); },
       -60, -12, 95},
      {"right: pan clamped", [](Sound& s) { tools::position_sound_2d(s, 10, 5, 17, 5, 0, 20, 2, -5); }, 100, -14,
       100},
      {"at the listener: the start values",
       [](Sound& s) { tools::position_sound_custom_2d(s, 3, 3, 3, 3, 0, 20, 2, -5, 12, -7, 80); }, 12, -7, 80},
      {"a fraction behind loses the whole decrease",
       [](Sound& s) { tools::position_sound_2d(s, 0, 0, 0, -0.5, 0, 20, 2, -5); }, 0, -1, 95},
      {"far away bottoms out at -100 dB",
       [](Sound& s) { tools::position_sound_2d(s, 0, 0, -30, 80, 0, 20, 2, -5); }, -100, -100, 100},
      {"quarter turn: ahead becomes left",
       [](Sound& s) { tools::position_sound_2d(s, 0, 0, 0, 10, q, 20, 2, -5); }, -100, -20, 100},
      {"negative angle: no turn", [](Sound& s) { tools::position_sound_2d(s, 0, 0, 0, 10, -q, 20, 2, -5); }, 0,
       -20, 100},
      {"space: behind and below lose twice",
       [](Sound& s) { tools::position_sound_3d(s, 0, 0, 5, 2, -1, 2, 0, 20, 2, -5); }, 40, -12, 90},
      {"line never touches pitch", [](Sound& s) { tools::position_sound_1d(s, 0, -3, 20, 2); }, -60, -6, 130},
      {"custom line", [](Sound& s) { tools::position_sound_custom_1d(s, 4, 2, 10, 1, 5, -1); }, -15, -3, 130},
  };
  for (const auto& c : cases) {
    Sound s;
    ASSERT_TRUE(s.load("a.wav"));
    // Pitch starts at 130, so a case that leaves pitch alone still reads 130.
    s.pitch(130);
    c.place(s);
    EXPECT_NEAR(s.pan(), c.pan, 1e-4) << c.what;
    EXPECT_EQ(s.volume(), c.volume) << c.what;
    EXPECT_NEAR(s.pitch(), c.pitch, 1e-3) << c.what;
  }
}

}  // namespace
