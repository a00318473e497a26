/*
 * Implements the shared value checks and the path resolution behind speak_to_wav. Resolution runs
 * in a fixed order: tilde first, then environment variables, then backslashes to slashes, then
 * making the path absolute and normalising it. A variable's value may therefore hold backslashes
 * or ".." steps that the later stages still handle, while a tilde inside a value is left as it is.
 */
#include "speech/voice_common.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "dazuz/errors.h"

namespace speech {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// "~" or "~/rest" -> $HOME (or the password entry), "~user/rest" -> that
// user's home; an unknown user leaves the path as written.
std::string expand_tilde(const std::string& path) {
  if (path.empty() || path[0] != '~') return path;
  // end stops at the first slash or backslash, so "~bob\x.wav" gives the user name "bob".
  std::size_t end = 1;
  while (end < path.size() && !is_separator(path[end])) ++end;
  const std::string user = path.substr(1, end - 1);
  std::string home;
  if (user.empty()) {
    if (const char* h = std::getenv("HOME")) {
      home = h;
    } else if (const passwd* pw = getpwuid(getuid())) {
      home = pw->pw_dir;
    } else {
      return path;
    }
  } else {
    const passwd* pw = getpwnam(user.c_str());
    if (!pw) return path;
    home = pw->pw_dir;
  }
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home + path.substr(end);
}

bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// $NAME and ${NAME}; a variable that is not set stays as written.
std::string expand_variables(const std::string& path) {
  std::string out;
  std::size_t i = 0;
  while (i < path.size()) {
    if (path[i] != '$') {
      out += path[i++];
      continue;
    }
    std::size_t name_start, name_end, next;
    if (i + 1 < path.size() && path[i + 1] == '{') {
      const std::size_t close = path.find('}', i + 2);
      // A "${" with no closing brace is not a reference: the "$" is copied and scanning goes on at
      // the brace.
      if (close == std::string::npos) {
        out += path[i++];
        continue;
      }
      name_start = i + 2;
      name_end = close;
      next = close + 1;
    } else {
      name_start = i + 1;
      name_end = name_start;
      while (name_end < path.size() && is_name_char(path[name_end])) ++name_end;
      next = name_end;
    }
    const std::string name = path.substr(name_start, name_end - name_start);
    // An empty name, as in a lone "$" or "${}", never reaches getenv and is copied back unchanged.
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    if (value) {
      out += value;
    } else {
      // The whole reference is copied back as written, braces included: an unset A keeps "${A}".
      out += path.substr(i, next - i);
    }
    i = next;
  }
  return out;
}

}  // namespace

bool is_number(const Value& value) { return !std::holds_alternative<std::string>(value); }

double as_number(const Value& value) {
  if (const auto* i = std::get_if<long long>(&value)) return static_cast<double>(*i);
  // A text here throws std::bad_variant_access, hence the is_number precondition.
  return std::get<double>(value);
}

std::string to_string(const Value& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* i = std::get_if<long long>(&value)) return std::to_string(*i);
  std::ostringstream out;
  // Default stream formatting keeps six significant digits: 1234567.0 gives "1.23457e+06".
  out << std::get<double>(value);
  return out.str();
}

double checked_number(const std::string& name, const Value& value, double lo, double hi,
                      const std::string& range) {
  if (!is_number(value)) {
    throw dazuz::TypeError(name + " must be either an integer or floating point number");
  }
  const double v = as_number(value);
  // The test is written negated so that NaN, which fails every comparison, is also out of range.
  if (!(v >= lo && v <= hi)) throw dazuz::InvalidValue(name + " value must be in range " + range);
  return v;
}

const std::string& checked_text(const std::string& name, const Value& value) {
  const auto* text = std::get_if<std::string>(&value);
  if (!text) throw dazuz::TypeError(name + " must be of type \"string\"");
  return *text;
}

void unknown_attribute(const std::string& name) {
  throw dazuz::InvalidValue("\"" + name + "\" not a recognized attribute");
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string resolve_path(const std::string& path) {
  std::string p = expand_variables(expand_tilde(path));
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  std::filesystem::path fs(p);
  // A relative path is joined to the current folder before lexically_normal, so "a/../b.wav" run
  // from /tmp becomes "/tmp/b.wav".
  if (!fs.is_absolute()) fs = std::filesystem::current_path() / fs;
  return fs.lexically_normal().generic_string();
}

std::string checked_wav_path(const std::string& path) {
  // The suffix is tested on the path as written, before resolution, so a variable cannot supply
  // it.
  if (path.size() < 4 || path.compare(path.size() - 4, 4, ".wav") != 0) {
    throw dazuz::InvalidValue("Path must specify a .wav file");
  }
  const std::string out = resolve_path(path);
  const std::size_t slash = out.rfind('/');
  // A slash at position 0, as in "/x.wav", means the file sits in the root folder.
  const std::string folder = slash == 0 || slash == std::string::npos ? "/" : out.substr(0, slash);
  std::error_code ec;
  // The error_code overload does not throw; a folder that cannot be examined counts as missing.
  if (!std::filesystem::is_directory(folder, ec)) {
    throw dazuz::RuntimeError(".wav file must be placed in a valid directory");
  }
  return out;
}

}  // namespace speech
