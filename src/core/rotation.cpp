/*
 * Compass geometry for the run, where 0 degrees is +y and angles grow clockwise. It covers unit
 * steps along a heading, wrapping turns, sector lookup, digit-to-name rewriting, and the bearing
 * of a point turned into a spoken phrase. Every function is stateless.
 */
#include "core/rotation.h"

#include <cmath>
#include <utility>

namespace core::rotation {

namespace {
constexpr double pi = 3.141592653589793;
}  // namespace

vector move(const coords& c, double deg, double zdeg) {
  const double t = calculate_theta(deg);
  const double tz = calculate_theta(zdeg);
  // Sine drives x and cosine drives y, so heading 0 steps to +y and heading 90 steps to +x,
  // matching the compass convention.
  return vector(c[0] + std::sin(t), c[1] + std::cos(t), c[2] + std::sin(tz));
}

double calculate_theta(double deg) { return deg * pi / 180; }

int getdir(double facing) {
  // The sectors are contiguous 45-degree bands, so at most one test can hold. For example, 100
  // falls in [90, 135) and gives _east.
  static constexpr int sectors[] = {_north, _northeast, _east, _southeast, _south, _southwest, _west, _northwest};
  for (int c : sectors) {
    if (facing >= c && facing < c + 45) return c;
  }
  return -1;
}

double snapleft(double /*deg*/, double direction, double inc) {
  double r = direction - inc;
  if (r < 0) r += 360;
  return r;
}

double snapright(double /*deg*/, double direction, double inc) {
  double r = direction + inc;
  if (r >= 360) r -= 360;
  return r;
}

double turnleft(double deg, double inc) {
  double r = deg - inc;
  if (r < 0) r += 360;
  return r;
}

double turnright(double deg, double inc) {
  double r = deg + inc;
  if (r > 360) r -= 360;
  return r;
}

std::string dir_to_string(double direction) {
  // The names hold no digits, so later passes only touch digits still left. For example, 135
  // becomes "southeast" on its own pass and is untouched afterwards, while 360 becomes "36north".
  std::string text = std::to_string(static_cast<long long>(std::trunc(direction)));
  static const std::pair<const char*, const char*> names[] = {
      {"315", "northwest"}, {"270", "west"},      {"225", "southwest"}, {"180", "south"},
      {"135", "southeast"}, {"90", "east"},       {"45", "northeast"},  {"0", "north"}};
  for (const auto& [digits, name] : names) {
    std::string out;
    const std::string from = digits;
    std::size_t at = 0;
    // This loop replaces every occurrence, scanning left to right. Each match moves the search
    // past itself, so matches never overlap.
    for (std::size_t found; (found = text.find(from, at)) != std::string::npos; at = found + from.size()) {
      out += text.substr(at, found - at) + name;
    }
    text = out + text.substr(at);
  }
  return text;
}

double calculate_x_y_angle(double x1, double y1, double x2, double y2, double deg) {
  double x = x2 - x1;
  double y = y2 - y1;
  // The nudges keep y / x finite. For a target straight ahead, from (0,0) to (0,5), x becomes
  // 1e-07 and atan gives about 90, so the bearing is 90 - 90 = 0.
  if (x == 0) x += 1e-07;
  if (y == 0) y += 1e-07;
  const double rad = std::atan(y / x);
  const double arc_tan = rad / pi * 180;
  // atan only spans -90..90, so the sign of x picks the east or the west half. A target at (-5,0)
  // gives 270 - (about -0) = 270.
  double fdeg = x > 0 ? 90 - arc_tan : 270 - arc_tan;
  // Subtracting the facing makes the result relative. Facing 90 with a target due east, 90 - 90
  // gives 0, which means straight ahead.
  fdeg -= deg;
  if (fdeg < 0) fdeg += 360;
  return std::nearbyint(fdeg);
}

std::string calculate_x_y_string(double deg) {
  // Tested in order, the first that holds speaks: an exact angle (from ==
  // to), or one strictly between from and to.
  struct Row {
    double from, to;
    const char* phrase;
  };
  static const Row rows[] = {
      {0, 0, "streight in front"},
      {360, 360, "streight in front"},
      {0, 10, "Verry slightly to the Right"},
      {9, 20, "Slightly off to the right"},
      {19, 40, "A little ways off to the right"},
      {39, 90, "A fair distance off to the right"},
      {90, 90, "streight off to the right"},
      {90, 120, "slightly behind and far off to the right"},
      {119, 150, "behind and a little ways off to the right"},
      {149, 170, "behind and slightly to the right"},
      {169, 180, "behind and verry slightly to the right"},
      {180, 180, "streight behind"},
      {180, 190, "behind and verry slightly to the left"},
      {189, 200, "behind and slightly to the left"},
      {199, 220, "behind and a little ways off to the lef"},
      {219, 240, "behind and a fair distance off to the left"},
      {239, 270, "slightly behind and far off to the left"},
      {270, 270, "streight off to the left"},
      {270, 300, "far off to the left"},
      {299, 320, "a ways off to the left"},
      {319, 340, "a little ways off to the left"},
      {339, 350, "slightly off to the left"},
      {349, 360, "verry slightly off to the left"},
  };
  for (const auto& row : rows) {
    // Neighbouring rows overlap by a degree, so order decides: 9.5 matches the (0,10) row first,
    // and 10 falls to (9,20). Exact 90 matches only its own row, because the (39,90) test is
    // strict.
    if (row.from == row.to ? deg == row.from : deg > row.from && deg < row.to) return row.phrase;
  }
  // The result is empty for negatives and for values above 360.
  return "";
}

}  // namespace core::rotation
