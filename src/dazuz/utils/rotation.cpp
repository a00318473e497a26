/*
 * Implements the point and heading helpers: checked coordinate setting, a step along a heading and
 * pitch, relative bearings, compass sectors and distances. Degrees become radians only inside the
 * trigonometric calls.
 */
#include "dazuz/utils/rotation.h"

#include <cmath>
#include <numbers>
#include <string>

#include "dazuz/errors.h"

namespace dazuz::utils::rotation {
namespace {

double radians(double deg) { return deg * std::numbers::pi / 180.0; }
double degrees(double rad) { return rad * 180.0 / std::numbers::pi; }

// Runs before anything is read or stored, so a wrong count leaves a Vector unchanged.
void need_three(std::span<const double> coords) {
  if (coords.size() != 3)
    throw InvalidValue("expected 3 coordinates, got " + std::to_string(coords.size()));
}

long long round_even(double v) {
  if (!std::isfinite(v)) throw InvalidValue("cannot round a coordinate that is not finite");
  // 2^63 lies outside long long's range, where the cast below would be undefined.
  if (std::fabs(v) >= 0x1p63) throw InvalidValue("coordinate too large to round to an integer");
  // nearbyint rounds halves to even in the default rounding mode.
  return static_cast<long long>(std::nearbyint(v));
}

}  // namespace

void Vector::set_coords(std::span<const double> coords) {
  need_three(coords);
  x = coords[0];
  y = coords[1];
  z = coords[2];
}

std::array<long long, 3> Vector::get_tuple() const {
  return {round_even(x), round_even(y), round_even(z)};
}

Vector move(std::span<const double> coords, double deg, double pitch, double factor) {
  need_three(coords);
  // Pitch splits factor: its cosine share goes to the horizontal and its sine share to z. deg 90,
  // pitch 0, factor 1 adds 1 to x and about 0 to y.
  const double steplength = factor * std::cos(radians(pitch));
  Vector v;
  v.x = coords[0] + steplength * std::sin(radians(deg));
  v.y = coords[1] + steplength * std::cos(radians(deg));
  v.z = coords[2] + factor * std::sin(radians(pitch));
  return v;
}

double calculate_angle(double x1, double y1, double x2, double y2, double deg) {
  const double x = x2 - x1;
  const double y = y2 - y1;
  double bearing;
  // With x == 0 there is no slope: straight ahead (also for the same point) or straight behind.
  if (x == 0) bearing = y >= 0 ? 0.0 : 180.0;
  else if (x > 0) bearing = 90.0 - degrees(std::atan(y / x));
  else bearing = 270.0 - degrees(std::atan(y / x));
  // From (0, 0) to (1, 1): bearing 90 - 45 = 45; facing 90 gives -45, which is corrected to 315.
  double r = bearing - deg;
  if (r < 0) r += 360.0;
  else if (r > 360) r -= 360.0;
  return r;
}

int getdir(double facing) {
  // Facing 350 falls in [315, 360) and gives 315; 360, negatives and NaN match no sector.
  for (int c : {_north, _northeast, _east, _southeast, _south, _southwest, _west, _northwest})
    if (facing >= c && facing < c + 45) return c;
  return -1;
}

double get_2d_distance(double x1, double y1, double x2, double y2) {
  const double dx = get_1d_distance(x1, x2);
  const double dy = get_1d_distance(y1, y2);
  return std::sqrt(dx * dx + dy * dy);
}

double get_3d_distance(double x1, double y1, double z1, double x2, double y2, double z2) {
  const double dx = get_1d_distance(x1, x2);
  const double dy = get_1d_distance(y1, y2);
  const double dz = get_1d_distance(z1, z2);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace dazuz::utils::rotation
