/*
 * Checks the rotation helpers of a grid game. Vector keeps x, y and z as doubles, and get_tuple
 * rounds them half to even into long longs, throwing InvalidValue for infinity or NaN. move steps
 * from a point along a heading, where 0 is +y and 90 is +x, and along a pitch, where 90 is
 * straight up z. calculate_angle gives the clockwise bearing to a point relative to a facing, in
 * [0, 360). The turn and snap helpers, getdir's 45-degree sectors and the distance helpers are
 * checked against fixed tables.
 */
#include "dazuz/utils/rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "dazuz/errors.h"

namespace rot = dazuz::utils::rotation;
using rot::Vector;

TEST(Vector, DefaultsAndStoredValues) {
  Vector v;
  EXPECT_EQ(v.get_coords(), (rot::Coords{0.0, 0.0, 0.0}));
  Vector p(1, 0);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(p.z, 0.0);
  p.x += 41;  // the game does whole-square arithmetic on x and y
  EXPECT_EQ(p.get_tuple()[0], 42);
}

// 0.5 goes to 0, 1.5 to 2 and -2.5 to -2. 1e15 + 0.5 is an exact double, so it also ties and goes
// to the even 1e15. The largest double below one half stays 0.
TEST(Vector, GetTupleRoundsHalvesToEven) {
  struct Case {
    rot::Coords in;
    std::array<long long, 3> out;
  };
  const Case cases[] = {
      {{0.5, 1.5, -2.5}, {0, 2, -2}},
      {{2.6, -2.6, 3}, {3, -3, 3}},
      {{-0.5, -1.5, 2.5}, {0, -2, 2}},
      {{1e15 + 0.5, 0.49999999999999994, -0.0}, {1000000000000000, 0, 0}},
  };
  for (const Case& c : cases) {
    Vector v(c.in[0], c.in[1], c.in[2]);
    EXPECT_EQ(v.get_tuple(), c.out);
    EXPECT_EQ(v.coords(), c.in);  // unrounded
  }
}

TEST(Vector, NonFiniteCoordinateCannotBeRounded) {
  EXPECT_THROW(Vector(std::numeric_limits<double>::infinity(), 0, 0).get_tuple(), dazuz::InvalidValue);
  EXPECT_THROW(Vector(0, std::nan(""), 0).get_tuple(), dazuz::InvalidValue);
}

// A refused list leaves the old coordinates in place.
TEST(Vector, SetCoordsNeedsExactlyThree) {
  Vector v(1, 2, 3);
  EXPECT_THROW(v.coords({4, 5}), dazuz::InvalidValue);
  EXPECT_THROW(v.set_coords({4, 5, 6, 7}), dazuz::InvalidValue);
  EXPECT_EQ(v.get_coords(), (rot::Coords{1, 2, 3}));
  v.coords({7, 8, 9});
  EXPECT_EQ(v.coords(), (rot::Coords{7, 8, 9}));
  const std::vector<double> list{-1, -2, -3};
  v.set_coords(list);
  EXPECT_EQ(v.get_coords(), (rot::Coords{-1, -2, -3}));
}

// Heading 180 moves along -y and 270 along -x: {5,5,0} at 270 with factor 1 ends at {4,5,0}. Pitch
// ±90 moves only along z, whatever the heading.
TEST(Move, Table) {
  struct Case {
    rot::Coords from;
    double deg, pitch, factor;
    rot::Coords to;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0, 0, 1, {0, 1, 0}},
      {{1, 2, 3}, 0, 90, 1, {1, 2, 4}},
      {{0, 0, 0}, 90, 0, 3, {3, 0, 0}},
      {{0, 0, 0}, 180, 0, 2, {0, -2, 0}},
      {{5, 5, 0}, 270, 0, 1, {4, 5, 0}},
      {{0, 0, 0}, 45, -90, 2, {0, 0, -2}},
  };
  for (const Case& c : cases) {
    const Vector v = rot::move(c.from, c.deg, c.pitch, c.factor);
    EXPECT_NEAR(v.x, c.to[0], 1e-12);
    EXPECT_NEAR(v.y, c.to[1], 1e-12);
    EXPECT_NEAR(v.z, c.to[2], 1e-12);
  }
  // Nothing is rounded: heading 90 leaves the cosine's tiny remainder in y.
  const Vector east = rot::move({0, 0, 0}, 90, 0.0, 3);
  EXPECT_EQ(east.x, 3.0);
  EXPECT_GT(east.y, 1e-16);
  EXPECT_LT(east.y, 1e-15);
  EXPECT_EQ(east.get_tuple(), (std::array<long long, 3>{3, 0, 0}));
  // Coords with two values are refused.
  EXPECT_THROW(rot::move({1, 2}, 0), dazuz::InvalidValue);
}

// The bearing is measured clockwise from +y, then the facing is taken off and the result wrapped
// into [0, 360). (-1,1) is 315 on its own, and facing 350 gives 315 - 350 = -35, which wraps to
// 325. A point on top of the start counts as bearing 0, so facing 45 gives 315.
TEST(CalculateAngle, Table) {
  struct Case {
    double x1, y1, x2, y2, deg, angle;
  };
  const Case cases[] = {
      {0, 0, 1, 0, 0, 90},   {0, 0, 0, 1, 0, 0},    {0, 0, 0, -1, 0, 180}, {0, 0, -1, 0, 0, 270},
      {0, 0, 1, 1, 0, 45},   {0, 0, -1, 1, 0, 315}, {0, 0, 3, 4, 0, 36.86989764584402},
      {0, 0, 1, 0, 90, 0},   {0, 0, 0, 1, 90, 270}, {0, 0, -1, 1, 350, 325}, {2, 2, 2, 2, 45, 315},
      {1, 1, 2, 0, 0, 135},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(rot::calculate_angle(c.x1, c.y1, c.x2, c.y2, c.deg), c.angle, 1e-9)
        << c.x2 << "," << c.y2 << " facing " << c.deg;
}

// The default step is 5 for turns and 45 for snaps, and the result keeps the argument's type. 10 -
// 400 = -390 gets one +360, leaving -30.
TEST(Turning, Table) {
  EXPECT_EQ(rot::turnleft(0), 355);
  EXPECT_EQ(rot::turnright(355), 0);
  EXPECT_EQ(rot::turnright(359, 5), 4);
  EXPECT_EQ(rot::snapleft(0), 315);
  EXPECT_EQ(rot::snapright(315), 0);
  EXPECT_EQ(rot::snapleft(90), 45);
  EXPECT_EQ(rot::turnleft(10, 400), -30);  // corrected once only
  EXPECT_EQ(rot::snapright(100, 30), 130);  // not moved to a multiple of the step
  static_assert(std::is_same_v<decltype(rot::turnleft(10)), int>);
  static_assert(std::is_same_v<decltype(rot::turnright(10.0, 2.5)), double>);
  EXPECT_DOUBLE_EQ(rot::turnright(358.0, 2.5), 0.5);
}

// Each sector spans the 45 degrees from its constant. 360 and negative facings have no sector and
// give -1.
TEST(GetDir, SectorsStartAtTheirConstant) {
  struct Case {
    double facing;
    int dir;
  };
  const Case cases[] = {{0, rot::_north},       {44.9, rot::_north},     {45, rot::_northeast},
                        {90, rot::_east},       {134, rot::_east},       {135, rot::_southeast},
                        {180, rot::_south},     {225, rot::_southwest},  {270, rot::_west},
                        {359.9, rot::_northwest}, {360, -1},             {-1, -1}};
  for (const Case& c : cases) EXPECT_EQ(rot::getdir(c.facing), c.dir) << c.facing;
}

// The 1D distance is the absolute difference and stays an int for int arguments. The 2D and 3D
// distances are Euclidean, as in 3-4-5 and 1-2-2-3.
TEST(Distances, Table) {
  EXPECT_EQ(rot::get_1d_distance(3, -2), 5);
  static_assert(std::is_same_v<decltype(rot::get_1d_distance(3, -2)), int>);
  EXPECT_DOUBLE_EQ(rot::get_1d_distance(1.5, 4.0), 2.5);
  EXPECT_DOUBLE_EQ(rot::get_2d_distance(0, 0, 3, 4), 5.0);
  EXPECT_DOUBLE_EQ(rot::get_2d_distance(-1, -1, 2, 3), 5.0);
  EXPECT_DOUBLE_EQ(rot::get_3d_distance(0, 0, 0, 1, 2, 2), 3.0);
  EXPECT_DOUBLE_EQ(rot::get_3d_distance(1, 2, 2, 0, 0, 0), 3.0);
}
