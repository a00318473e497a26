// Points and headings. Angles are degrees; headings follow the compass: 0 is
// straight ahead (+y) and they grow clockwise (90 is +x). Pitch is the angle
// above the horizontal (90 is +z).
#pragma once

#include <array>
#include <cmath>
#include <initializer_list>
#include <span>
#include <type_traits>

namespace dazuz::utils::rotation {

inline constexpr int _east = 90;
inline constexpr int _northeast = 45;
inline constexpr int _north = 0;
inline constexpr int _northwest = 315;
inline constexpr int _west = 270;
inline constexpr int _southwest = 225;
inline constexpr int _south = 180;
inline constexpr int _southeast = 135;
inline constexpr int _straight_up = 90;
inline constexpr int _straight_down = -90;

// x, y and z as stored. Doubles hold every whole number the game uses exactly.
using Coords = std::array<double, 3>;

// A point in 3-space: positive x is right, positive y forward, positive z up.
class Vector {
 public:
  explicit Vector(double x = 0.0, double y = 0.0, double z = 0.0) : x(x), y(y), z(z) {}

  double x;
  double y;
  double z;

  Coords get_coords() const { return {x, y, z}; }
  // Exactly three values, else an InvalidValue and nothing is stored.
  void set_coords(std::span<const double> coords);
  void set_coords(std::initializer_list<double> coords) { set_coords(std::span(coords.begin(), coords.size())); }
  Coords coords() const { return get_coords(); }
  void coords(std::span<const double> c) { set_coords(c); }
  void coords(std::initializer_list<double> c) { set_coords(c); }
  // Each coordinate rounded to the nearest whole number, halves to the even
  // one. A coordinate that is not finite is an InvalidValue.
  std::array<long long, 3> get_tuple() const;
};

// coords moved `factor` units along heading deg and pitch; coords must hold
// exactly three values (InvalidValue otherwise). Nothing is rounded.
Vector move(std::span<const double> coords, double deg, double pitch = 0.0, double factor = 1.0);
inline Vector move(std::initializer_list<double> coords, double deg, double pitch = 0.0,
                   double factor = 1.0) {
  return move(std::span(coords.begin(), coords.size()), deg, pitch, factor);
}

// The heading in which (x2, y2) lies seen from (x1, y1), relative to the facing deg.
double calculate_angle(double x1, double y1, double x2, double y2, double deg);

// The compass constant whose 45-degree sector [c, c + 45) holds the facing,
// or -1 for a facing outside 0 up to 360.
int getdir(double facing);

template <class T>
concept Number = std::is_arithmetic_v<T>;

// Turning: one sum, corrected by 360 at most once. Whole degrees stay whole.
template <Number A, Number B = int>
auto snapleft(A direction, B inc = 45) {
  auto r = direction - inc;
  if (r < 0) r += 360;
  return r;
}
template <Number A, Number B = int>
auto snapright(A direction, B inc = 45) {
  auto r = direction + inc;
  if (r >= 360) r -= 360;
  return r;
}
template <Number A, Number B = int>
auto turnleft(A deg, B inc = 5) {
  return snapleft(deg, inc);
}
template <Number A, Number B = int>
auto turnright(A deg, B inc = 5) {
  return snapright(deg, inc);
}

// |x1 - x2|; two integers give an integer.
template <Number A, Number B>
auto get_1d_distance(A x1, B x2) {
  auto d = x1 - x2;
  return d < 0 ? -d : d;
}

double get_2d_distance(double x1, double y1, double x2, double y2);
double get_3d_distance(double x1, double y1, double z1, double x2, double y2, double z2);

}  // namespace dazuz::utils::rotation
