// What the two system voices share: the value type of their attributes and
// the checks and resolution of the path speak_to_wav writes to.
#pragma once

#include <string>
#include <variant>

namespace speech {

// An attribute value as the voices take and give it: a whole number, a
// floating-point number or a text (a voice's name or description).
using Value = std::variant<long long, double, std::string>;

// Whole and floating-point numbers count as numbers; a text never does, even
// one that holds digits.
bool is_number(const Value& value);
// The number held (whole numbers converted); only for is_number values.
double as_number(const Value& value);
// A readable form for tests and messages: the number or the text.
std::string to_string(const Value& value);

// The checks of a numeric attribute: TypeError "<name> must be either an
// integer or floating point number" for a text, InvalidValue "<name> value
// must be in range <range>" outside lo..hi (both included). Answers the number.
double checked_number(const std::string& name, const Value& value, double lo, double hi,
                      const std::string& range);
// TypeError "<name> must be of type "string"" unless the value is a text.
const std::string& checked_text(const std::string& name, const Value& value);
// InvalidValue ""<name>" not a recognized attribute".
[[noreturn]] void unknown_attribute(const std::string& name);

// ASCII lower case, for attribute names.
std::string lower(std::string text);

// The output path speak_to_wav writes to. Fails with InvalidValue "Path must
// specify a .wav file" unless `path` ends in ".wav" (case counts), and with
// RuntimeError ".wav file must be placed in a valid directory" unless the
// resolved path's folder exists. Resolution: a leading tilde (alone or with a
// user name) becomes that home folder, $NAME and ${NAME} become the
// variable's value (unset ones stay as written), backslashes become "/", and
// the path is made absolute against the current folder and normalised
// (doubled separators, "." and ".." steps).
std::string checked_wav_path(const std::string& path);
// The resolution alone.
std::string resolve_path(const std::string& path);

}  // namespace speech
