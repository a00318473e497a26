// The game's small helpers: the test build's debug log, random texts, a
// range test, the spoken wording of a time span and of a list, the hazard
// kind of a floor surface, the Shift and Control tests, the game's speech
// shortcut (which interrupts by default, unlike the tools' own) and a few
// numeric helpers. No state of their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dazuz/audio/bass/sound.h"

namespace core::functions {

// Test builds only: appends text + "." and a line break to "bd_debug.log" in
// the documents folder (tools::get_documents_folder). A line that cannot be
// written is dropped: the log never ends the program.
void debug(const std::string& text);

// `length` characters drawn one by one from "a".."z", "1234567890" and, with
// include_punctuation, the 17 characters !@#$%^&*()_+?<>:" (53 in all).
// A length of 0 or less gives "".
std::string random_str(std::int64_t length, bool include_punctuation = true);

// min < source < max (inclusive false), min <= source <= max (inclusive
// true); a flag of no value gives false.
bool is_in_range(double source, double min, double max, std::optional<bool> inclusive = false);

// The duration in words: weeks, days, hours, minutes and seconds above 0,
// e.g. "2 hours, 46 minutes and 40 seconds" (pretty) or "2 hours 46 minutes
// 40 seconds"; "no time at all" below one second, and for a negative
// duration.
std::string format_time(std::int64_t ms, bool pretty = true);

// "" for no element, the element itself for one; otherwise all but the last
// joined with ", ", then " <last> " and the last element when `last` is a
// non-empty text, else ", " and the last element.
std::string pretty_sequence(const std::vector<std::string>& s, const std::optional<std::string>& last = std::nullopt);

// val1 as a percentage of val2; a val2 of 0 is an InvalidValue.
double getpercent(double val1, double val2);

// The hazard kind a floor surface holds: "dirt" fire1..fire3 (drawn),
// "cement" and names beginning "concrete" electric, "metal" chasm1..chasm2
// (drawn), "water" lava; no value for any other name ("" included).
std::optional<std::string> get_hazard_at(const std::string& tile);

// Left or right Shift / Control held at the last pump.
bool shift_down();
bool control_down();

// Speaks through the screen reader or synthesiser, cutting off speech in
// progress unless interrupt is false.
void speak(const std::string& text, bool interrupt = true);

// 0 gives 1, 1 gives 0, anything else no value.
std::optional<std::int64_t> toggle(std::int64_t int_);

// option1 when num is 1, else option2.
std::string plural(std::int64_t num, const std::string& option1, const std::string& option2);

// Place `index` of `length` evenly spaced places on the span range1..range2
// (index 0 and one-place lists give range1; indexes past the last are not
// clamped).
double c2pan(double length, double index, double range1, double range2);

// Plays the sound, then replays it `times` times after gaps of 100 ms,
// 50 ms and then none, holding the thread meanwhile (no pump, no sleep).
// Answers true.
bool play_sound_timed(dazuz::audio::bass::Sound& sndobject, unsigned times);

}  // namespace core::functions
