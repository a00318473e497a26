// The game's geometry: Manhattan distances, steps, compass sectors, turning,
// direction names and the spoken direction phrases.
#include "core/rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace rot = core::rotation;

namespace {

TEST(GameDistances, Manhattan) {
  EXPECT_EQ(rot::get_2d_distance(0, 0, 3, 4), 7);
  EXPECT_EQ(rot::get_2d_distance(3, 4, 0, 0), 7);
  EXPECT_EQ(rot::get_2d_distance(5, 0, 2, 0), 3);
  EXPECT_EQ(rot::get_2d_distance(4, 4, 4, 4), 0);
  EXPECT_EQ(rot::get_1d_distance(2, 7), 5);
  EXPECT_EQ(rot::get_1d_distance(7, 2), 5);
  EXPECT_EQ(rot::get_3d_distance(0, 0, 0, 1, 2, 3), 6);
  // Whole numbers stay whole.
  static_assert(std::is_integral_v<decltype(rot::get_2d_distance(std::int64_t{1}, 2, 3, 4))>);
  EXPECT_DOUBLE_EQ(rot::get_2d_distance(0.5, 0.0, 2.0, 1.0), 2.5);
}

// With no angles, move steps one unit along y, so (1,2,3) becomes (1,3,3). At 90 degrees x gains
// 1, while y keeps a tiny positive remainder from the trigonometry instead of exactly 0. A second
// angle of 90 gives y 1 and z 1 from the origin. calculate_theta turns degrees into radians, so
// 180 gives pi.
TEST(GameMove, OneUnitStep) {
  const auto a = rot::move({1, 2, 3});
  EXPECT_DOUBLE_EQ(a.x, 1);
  EXPECT_DOUBLE_EQ(a.y, 3);
  EXPECT_DOUBLE_EQ(a.z, 3);
  const auto east = rot::move({0, 0, 0}, 90);
  EXPECT_DOUBLE_EQ(east.x, 1);
  EXPECT_GT(east.y, 0);
  EXPECT_LT(east.y, 1e-16);
  const auto up = rot::move(rot::vector(0, 0, 0).getcoords(), 0, 90);
  EXPECT_DOUBLE_EQ(up.x, 0);
  EXPECT_DOUBLE_EQ(up.y, 1);
  EXPECT_DOUBLE_EQ(up.z, 1);
  EXPECT_DOUBLE_EQ(rot::calculate_theta(180), 3.141592653589793);
}

// getdir gives the start of the 45-degree sector holding a heading in [0,360) and -1 outside it,
// so 359.9 gives 315 but 360 gives -1. turnright(315,45) returns 360 itself, while 350+20 wraps to
// 10. turnleft(10,45) wraps to 325, and turnleft(-400,0) gives -40. The eight sector starts have
// names; the other values give the strings listed.
TEST(GameCompass, SectorsTurnsAndNames) {
  EXPECT_EQ(rot::getdir(44.9), 0);
  EXPECT_EQ(rot::getdir(45), 45);
  EXPECT_EQ(rot::getdir(315), 315);
  EXPECT_EQ(rot::getdir(359.9), 315);
  EXPECT_EQ(rot::getdir(360), -1);
  EXPECT_EQ(rot::getdir(-1), -1);

  EXPECT_EQ(rot::turnright(315, 45), 360);
  EXPECT_EQ(rot::turnright(350, 20), 10);
  EXPECT_EQ(rot::turnleft(10, 45), 325);
  EXPECT_EQ(rot::turnleft(0, 45), 315);
  EXPECT_EQ(rot::turnleft(-400, 0), -40);
  EXPECT_EQ(rot::snapright(0, 315, 45), 0);
  EXPECT_EQ(rot::snapleft(0, 0), 315);
  EXPECT_EQ(rot::snapleft(123, 90), 45);

  const std::pair<double, const char*> names[] = {
      {0, "north"}, {45, "northeast"}, {90, "east"}, {135, "southeast"}, {180, "south"},
      {225, "southwest"}, {270, "west"}, {315, "northwest"}, {90.7, "east"}, {-0.5, "north"},
      {10, "1north"}, {360, "36north"}, {1, "1"}, {-1, "-1"}};
  for (const auto& [direction, name] : names) EXPECT_EQ(rot::dir_to_string(direction), name) << direction;
}

// calculate_x_y_angle is the bearing of the second point from the first, clockwise from +y, minus
// the facing. From facing 90, (1,1) at 45 gives -45, which becomes 315. (-1,200) lies just west of
// north and gives 360, and the same point gives 45. (-1,5) facing -30 gives about 349+30=379 with
// no wrap. calculate_x_y_string maps angles in bands to phrases, and below 0 or above 360 gives an
// empty string.
TEST(GameBearing, AnglesAndPhrases) {
  struct Case {
    double x2, y2, facing, angle;
  };
  const Case cases[] = {{5, 0, 0, 90},  {0, 5, 0, 0},   {0, -5, 0, 180}, {-5, 0, 0, 270}, {-1, 1, 0, 315},
                        {1, 1, 90, 315}, {-1, 200, 0, 360}, {0, 0, 0, 45}, {0, 0, 45, 0},  {-1, 5, -30, 379}};
  for (const auto& c : cases) {
    EXPECT_EQ(rot::calculate_x_y_angle(0, 0, c.x2, c.y2, c.facing), c.angle) << c.x2 << "," << c.y2 << " " << c.facing;
  }
  const std::pair<double, const char*> phrases[] = {
      {0, "streight in front"},
      {360, "streight in front"},
      {9.5, "Verry slightly to the Right"},
      {10, "Slightly off to the right"},
      {30, "A little ways off to the right"},
      {89.9, "A fair distance off to the right"},
      {90, "streight off to the right"},
      {100, "slightly behind and far off to the right"},
      {130, "behind and a little ways off to the right"},
      {160, "behind and slightly to the right"},
      {175, "behind and verry slightly to the right"},
      {180, "streight behind"},
      {185, "behind and verry slightly to the left"},
      {195, "behind and slightly to the left"},
      {210, "behind and a little ways off to the lef"},
      {230, "behind and a fair distance off to the left"},
      {250, "slightly behind and far off to the left"},
      {270, "streight off to the left"},
      {280, "far off to the left"},
      {310, "a ways off to the left"},
      {330, "a little ways off to the left"},
      {345, "slightly off to the left"},
      {355, "verry slightly off to the left"},
      {-1, ""},
      {361, ""},
      {379, ""},
  };
  for (const auto& [deg, phrase] : phrases) EXPECT_EQ(rot::calculate_x_y_string(deg), phrase) << deg;
}

}  // namespace
