/*
 * Parses the built-in version record with a small hand-written reader: one index walks the text,
 * object() reads the braces, keys and separators and hands each member to string() or value(), and
 * any unexpected character throws a FormatError naming the offset where reading stopped.
 */
#include "dazuz/version_.h"

#include <cctype>

#include "dazuz/errors.h"

namespace dazuz::_version {
namespace {

// Reads a flat JSON object whose members are texts, booleans or null: all
// the version record holds.
class FlatJson {
 public:
  explicit FlatJson(std::string_view text) : s_(text) {}

  Versions object() {
    Versions out;
    expect('{');
    if (peek() == '}') {
      ++i_;
      return out;
    }
    for (;;) {
      std::string key = string();
      expect(':');
      // A repeated key keeps its last value.
      out[key] = value();
      char c = next();
      if (c == '}') break;
      if (c != ',') fail();
    }
    // Only white space may follow the closing brace.
    if (peek() != '\0') fail();
    return out;
  }

 private:
  [[noreturn]] void fail() { throw FormatError("version record is not valid JSON at " + std::to_string(i_)); }

  void skip_space() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  char peek() {
    skip_space();
    // '\0' stands for the end of the text, which next() then refuses.
    return i_ < s_.size() ? s_[i_] : '\0';
  }
  char next() {
    char c = peek();
    if (c == '\0') fail();
    ++i_;
    return c;
  }
  void expect(char c) {
    if (next() != c) fail();
  }
  bool word(std::string_view w) {
    if (s_.substr(i_, w.size()) != w) return false;
    i_ += w.size();
    return true;
  }

  std::string string() {
    expect('"');
    std::string out;
    while (i_ < s_.size()) {
      char c = s_[i_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= s_.size()) break;
      switch (s_[i_++]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: fail();
      }
    }
    // Reached when the text ends inside a string or right after a backslash.
    fail();
  }

  Value value() {
    char c = peek();
    if (c == '"') return string();
    if (word("true")) return true;
    if (word("false")) return false;
    if (word("null")) return nullptr;
    fail();
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

Versions get_versions() { return FlatJson(version_json).object(); }

}  // namespace dazuz::_version
