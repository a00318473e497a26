/*
 * Stateless helpers: a test-build debug log, random strings, range tests, time spans and lists in
 * words, percentages, floor hazards, key tests, speech, pan arithmetic and a sound replayed on a
 * shrinking gap.
 */
#include "core/functions.h"

#include <array>
#include <fstream>

#include "core/globals.h"
#include "dazuz/dazuz.h"
#include "dazuz/errors.h"
#include "platform/random.h"
#include "speech/auto_.h"
#include "tools/functions.h"

namespace core::functions {

void debug(const std::string& text) {
  if (!globals::is_beta) return;
  std::ofstream log(tools::get_documents_folder() + "/bd_debug.log", std::ios::app);
  // A folder or file that cannot be opened leaves the stream failed, and
  // writing to it does nothing.
  log << text << ".\n";
}

std::string random_str(std::int64_t length, bool include_punctuation) {
  std::string alphabet = "abcdefghijklmnopqrstuvwxyz1234567890";
  if (include_punctuation) alphabet += "!@#$%^&*()_+?<>:\"";
  std::string out;
  for (std::int64_t i = 0; i < length; ++i) {
    // With punctuation the alphabet holds 53 characters, so the draw spans indexes 0..52.
    out += alphabet[static_cast<std::size_t>(platform::random_int(0, static_cast<std::int64_t>(alphabet.size()) - 1))];
  }
  return out;
}

bool is_in_range(double source, double min, double max, std::optional<bool> inclusive) {
  if (!inclusive) return false;
  if (*inclusive) return min <= source && source <= max;
  return min < source && source < max;
}

std::string format_time(std::int64_t ms, bool pretty) {
  // A negative span becomes 0 and so falls through to "no time at all".
  if (ms < 0) ms = 0;
  // Example: 10000000 ms gives 10000 s, which is 166 min and 40 s, and then 2 h and 46 min. The
  // parts are 2 hours, 46 minutes and 40 seconds.
  std::int64_t seconds = ms / 1000;
  std::int64_t minutes = seconds / 60;
  seconds %= 60;
  std::int64_t hours = minutes / 60;
  minutes %= 60;
  std::int64_t days = hours / 24;
  hours %= 24;
  const std::int64_t weeks = days / 7;
  days %= 7;
  const std::array<std::pair<std::int64_t, const char*>, 5> units = {
      {{weeks, " week"}, {days, " day"}, {hours, " hour"}, {minutes, " minute"}, {seconds, " second"}}};
  std::vector<std::string> parts;
  for (const auto& [count, unit] : units) {
    // Units of 0 are dropped, and only a count of exactly 1 stays singular.
    if (count > 0) parts.push_back(std::to_string(count) + unit + (count == 1 ? "" : "s"));
  }
  if (parts.empty()) return "no time at all";
  if (pretty) return pretty_sequence(parts, "and");
  std::string out;
  for (const auto& part : parts) out += (out.empty() ? "" : " ") + part;
  return out;
}

std::string pretty_sequence(const std::vector<std::string>& s, const std::optional<std::string>& last) {
  if (s.empty()) return "";
  if (s.size() == 1) return s.front();
  std::string out;
  // All but the last element are joined here. With last "and", the list a, b, c becomes "a, b and
  // c", with no comma before "and".
  for (std::size_t i = 0; i + 1 < s.size(); ++i) out += (i == 0 ? "" : ", ") + s[i];
  if (last && !last->empty()) return out + " " + *last + " " + s.back();
  return out + ", " + s.back();
}

double getpercent(double val1, double val2) {
  // Only an exact 0 throws; a tiny divisor gives a huge percentage.
  if (val2 == 0) throw dazuz::InvalidValue("getpercent: division by zero");
  return val1 / val2 * 100;
}

std::optional<std::string> get_hazard_at(const std::string& tile) {
  if (tile == "dirt") return "fire" + std::to_string(platform::random_int(1, 3));
  if (tile == "cement" || tile.starts_with("concrete")) return "electric";
  if (tile == "metal") return "chasm" + std::to_string(platform::random_int(1, 2));
  if (tile == "water") return "lava";
  return std::nullopt;
}

bool shift_down() { return dazuz::key_down(dazuz::K_LSHIFT) || dazuz::key_down(dazuz::K_RSHIFT); }

bool control_down() { return dazuz::key_down(dazuz::K_LCTRL) || dazuz::key_down(dazuz::K_RCTRL); }

void speak(const std::string& text, bool interrupt) { speech::auto_::speak(text, interrupt); }

std::optional<std::int64_t> toggle(std::int64_t int_) {
  if (int_ == 0) return 1;
  if (int_ == 1) return 0;
  return std::nullopt;
}

std::string plural(std::int64_t num, const std::string& option1, const std::string& option2) {
  return num == 1 ? option1 : option2;
}

double c2pan(double length, double index, double range1, double range2) {
  const double range = range2 - range1;
  double fraction = 0;
  // Example: length 5, index 2 and range -100..100 give fraction 0.5 and the result 0. A negative
  // index counts as 0.
  if (length - 1 > 0 && index > 0) fraction = index / (length - 1);
  return range1 + range * fraction;
}

bool play_sound_timed(dazuz::audio::bass::Sound& sndobject, unsigned times) {
  sndobject.play();
  dazuz::utils::timer::Timer timer;
  long long gap = 100;
  unsigned count = 0;
  // The loop polls the timer without sleeping. gap goes 100, 50, 0 and then below 0, so from the
  // third replay on each pass replays at once; times 0 returns after the first play.
  while (count != times) {
    if (timer.elapsed() >= gap) {
      timer.restart();
      gap -= 50;
      ++count;
      if (sndobject.is_active()) sndobject.stop();
      sndobject.play();
    }
  }
  return true;
}

}  // namespace core::functions
