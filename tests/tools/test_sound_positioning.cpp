#include "tools/sound_positioning.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// A sound that reports back what it was given and counts its writes.
struct FakeHandle {
  double pan_ = 0, volume_ = 0, pitch_ = 100;
  int writes = 0;
  double pan() const { return pan_; }
  double volume() const { return volume_; }
  double pitch() const { return pitch_; }
  void pan(double v) { pan_ = v, ++writes; }
  void volume(double v) { volume_ = v, ++writes; }
  void pitch(double v) { pitch_ = v, ++writes; }
};

struct Case2d {
  const char* what;
  double lx, ly, sx, sy, theta, behind, start_pan, start_volume, start_pitch;
  double pan, volume, pitch;
};

TEST(SoundPositioning, PlaneTable) {
  const double q = std::numbers::pi / 2;
  const Case2d cases[] = {
      {"worked case", 10, 5, 7, 2, 0, -5, 0, 0, 100, -60, -12, 95},
      {"right, clamped pan", 10, 5, 17, 5, 0, -5, 0, 0, 100, 100, -14, 100},
      {"same place gives the start values", 3, 3, 3, 3, 0, -5, 12, -7, 80, 12, -7, 80},
      {"ahead costs volume only", 0, 0, 0, 4, 0, -5, 0, 0, 100, 0, -8, 100},
      {"a fraction behind loses the whole decrease", 0, 0, 0, -0.25, 0, 5, 0, 0, 100, 0, -0.5, 95},
      {"far away bottoms out", 0, 0, -30, -30, 0, -5, 0, 0, 100, -100, -100, 95},
      {"negative angle does not turn", 0, 0, 0, 10, -1, -5, 0, 0, 100, 0, -20, 100},
      {"quarter turn moves ahead to the left", 0, 0, 0, 10, q, -5, 0, 0, 100, -100, -20, 100},
      {"pitch never below 0", 0, 0, 0, -1, 0, -150, 0, 0, 100, 0, -2, 0},
      {"start values shift the result", 0, 0, 1, 0, 0, -5, -30, -3, 110, -10, -5, 110},
  };
  for (const auto& c : cases) {
    FakeHandle h;
    tools::position_sound_custom_2d(h, c.lx, c.ly, c.sx, c.sy, c.theta, 20, 2, c.behind, c.start_pan,
                                    c.start_volume, c.start_pitch);
    EXPECT_NEAR(h.pan_, c.pan, 1e-9) << c.what;
    EXPECT_NEAR(h.volume_, c.volume, 1e-9) << c.what;
    EXPECT_NEAR(h.pitch_, c.pitch, 1e-9) << c.what;
  }
}

TEST(SoundPositioning, QuarterTurnPlacesTheSourceToTheLeft) {
  const auto p = tools::compute_position(0, 0, 0, 0, 10, 0, std::numbers::pi / 2, 1, 1, 0, 0, 0, 100);
  EXPECT_NEAR(p.pan, -10, 1e-9);     // x became -10
  EXPECT_NEAR(p.volume, -10, 1e-9);  // y became about 0: no loss ahead or behind
  EXPECT_EQ(p.pitch, 100);
}

TEST(SoundPositioning, SpaceLosesPitchTwiceBehindAndBelow) {
  FakeHandle h;
  tools::position_sound_3d(h, 0, 0, 5, 2, -1, 2, 0, 20, 2, 5);
  EXPECT_EQ(h.pan_, 40);
  EXPECT_EQ(h.volume_, -4 - 2 - 6);
  EXPECT_EQ(h.pitch_, 90);
  tools::position_sound_3d(h, 0, 0, 0, 0, 0, 4, 0, 20, 2, 5);  // higher costs volume only
  EXPECT_EQ(h.volume_, -8);
  EXPECT_EQ(h.pitch_, 100);
}

TEST(SoundPositioning, LineNeverTouchesPitch) {
  FakeHandle h;
  h.pitch_ = 70;
  tools::position_sound_1d(h, 0, -3, 20, 2);
  EXPECT_EQ(h.pan_, -60);
  EXPECT_EQ(h.volume_, -6);
  EXPECT_EQ(h.pitch_, 70);
  tools::position_sound_custom_1d(h, 4, 2, 10, 1, 5, -1);
  EXPECT_EQ(h.pan_, -15);
  EXPECT_EQ(h.volume_, -3);
  EXPECT_EQ(h.pitch_, 70);
}

TEST(SoundPositioning, UnchangedPositionWritesNothing) {
  FakeHandle h;
  tools::position_sound_2d(h, 0, 0, 2, -3, 0, 20, 2, -5);
  EXPECT_EQ(h.writes, 3);
  tools::position_sound_2d(h, 0, 0, 2, -3, 0, 20, 2, -5);
  EXPECT_EQ(h.writes, 3);
  tools::position_sound_2d(h, 0, 0, 3, -3, 0, 20, 2, -5);  // only pan and volume change
  EXPECT_EQ(h.writes, 5);
}

}  // namespace
