// The game's own plane geometry: compass constants, a small point class,
// one-unit steps, angle arithmetic, direction names and spoken direction
// phrases, and the Manhattan distances every reach test of the run uses.
// Angles are compass degrees: 0 north (+y), 90 east (+x), growing
// clockwise. Pure functions; nothing here checks its arguments.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

namespace core::rotation {

inline constexpr int _north = 0;
inline constexpr int _northeast = 45;
inline constexpr int _east = 90;
inline constexpr int _southeast = 135;
inline constexpr int _south = 180;
inline constexpr int _southwest = 225;
inline constexpr int _west = 270;
inline constexpr int _northwest = 315;

using coords = std::array<double, 3>;

class vector {
 public:
  explicit vector(double x = 0.0, double y = 0.0, double z = 0.0) : x(x), y(y), z(z) {}
  double x, y, z;
  // (x, y, z).
  coords getcoords() const { return {x, y, z}; }
};

// Distances: the absolute difference, and Manhattan sums over two and three
// axes. Whole numbers in, whole numbers out.
template <class T>
concept number = std::is_arithmetic_v<T>;

template <number A, number B>
constexpr auto get_1d_distance(A x1, B x2) {
  auto d = x1 - x2;
  return d < 0 ? -d : d;
}
template <number A, number B, number C, number D>
constexpr auto get_2d_distance(A x1, B y1, C x2, D y2) {
  return get_1d_distance(x1, x2) + get_1d_distance(y1, y2);
}
template <number A, number B, number C, number D, number E, number F>
constexpr auto get_3d_distance(A x1, B y1, C z1, D x2, E y2, F z2) {
  return get_1d_distance(x1, x2) + get_1d_distance(y1, y2) + get_1d_distance(z1, z2);
}

// A new vector one unit from `c` along heading deg (the horizontal step is
// always 1 long) and sin(zdeg) up.
vector move(const coords& c, double deg = 0.0, double zdeg = 0.0);

// Degrees to radians.
double calculate_theta(double deg);

// The compass constant of the 45-degree sector [c, c + 45) holding facing,
// or -1 below 0 and from 360 on.
int getdir(double facing);

// One sum, corrected by 360 at most once: snapleft/turnleft add 360 below 0;
// snapright subtracts 360 from 360 on, turnright only above 360. The snaps
// ignore their first argument.
double snapleft(double deg, double direction, double inc = 45);
double snapright(double deg, double direction, double inc = 45);
double turnleft(double deg, double inc);
double turnright(double deg, double inc);

// The direction cut toward zero, in digits, with each compass value's digits
// replaced by its name (315 first, 0 last): 90 "east", 10 "1north".
std::string dir_to_string(double direction);

// The bearing of (x2, y2) seen from (x1, y1) by someone facing deg, rounded
// to whole degrees (halves to even); one 360 is added when it falls below 0.
double calculate_x_y_angle(double x1, double y1, double x2, double y2, double deg);

// The spoken phrase for a relative angle from 0 to 360; "" outside.
std::string calculate_x_y_string(double deg);

}  // namespace core::rotation
