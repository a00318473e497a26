// The error kinds of the whole program, one type per role, so every module
// throws and catches the same ones. A failure the game must survive is
// returned, not thrown; whatever escapes reaches the program entry's handler.
#pragma once

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace dazuz {

// The general error base (the engine's own kinds that have no more specific
// role derive from it).
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& what = "") : std::runtime_error(what) {}
};

// The invalid-argument and invalid-value roles.
class InvalidArgument : public std::invalid_argument {
 public:
  explicit InvalidArgument(const std::string& what = "") : std::invalid_argument(what) {}
};
class InvalidValue : public std::invalid_argument {
 public:
  explicit InvalidValue(const std::string& what = "") : std::invalid_argument(what) {}
};

// The missing-key and index roles.
class MissingKey : public std::out_of_range {
 public:
  explicit MissingKey(const std::string& what = "") : std::out_of_range(what) {}
};
class IndexError : public std::out_of_range {
 public:
  explicit IndexError(const std::string& what = "") : std::out_of_range(what) {}
};

// The type role.
class TypeError : public std::logic_error {
 public:
  explicit TypeError(const std::string& what = "") : std::logic_error(what) {}
};

// The runtime role.
class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(const std::string& what = "") : std::runtime_error(what) {}
};

// The file system's errors; file-not-found is one of them. errno_value is the
// errno behind the error (0 when none is known), so a caller can say the
// reason in its own words.
class OSError : public std::runtime_error {
 public:
  explicit OSError(const std::string& what = "", int errno_value = 0)
      : std::runtime_error(what), errno_value_(errno_value) {}
  int errno_value() const noexcept { return errno_value_; }

 private:
  int errno_value_;
};
class FileNotFound : public OSError {
 public:
  explicit FileNotFound(const std::string& what = "") : OSError(what, ENOENT) {}
};

// The OSError for an errno value and the path it concerns (FileNotFound for
// ENOENT), reading "[Errno <n>] <description>: '<path>'".
[[noreturn]] inline void throw_errno_error(int err, const std::string& path) {
  const std::string what = "[Errno " + std::to_string(err) + "] " + std::strerror(err) + ": '" + path + "'";
  if (err == ENOENT) throw FileNotFound(what);
  throw OSError(what, err);
}

// A platform component (a system library or service layer) cannot be loaded.
class ImportError : public Error {
 public:
  explicit ImportError(const std::string& what = "") : Error(what) {}
};

// A binary structure that ends early or holds a field that cannot be read.
class FormatError : public Error {
 public:
  explicit FormatError(const std::string& what = "") : Error(what) {}
};

// The system could not give the memory asked for; said in plain words.
class MemoryError : public Error {
 public:
  explicit MemoryError(const std::string& what = "") : Error(what) {}
};

// A compressor or decompressor refused its data.
class CompressionError : public Error {
 public:
  explicit CompressionError(const std::string& what = "") : Error(what) {}
};

// The engine's own kinds.
class AudioBackendException : public InvalidArgument {
 public:
  explicit AudioBackendException(const std::string& what = "") : InvalidArgument(what) {}
};
class BackActionNotSupported : public InvalidArgument {
 public:
  explicit BackActionNotSupported(const std::string& what = "") : InvalidArgument(what) {}
};
// Raised when the pack's header is invalid; the message names the pack.
class InvalidPackHeader : public Error {
 public:
  explicit InvalidPackHeader(const std::string& what = "") : Error(what) {}
};
// Raised when the user tries supplying an algorithm not specified in constants.
class unsupportedAlgorithm : public Error {
 public:
  unsupportedAlgorithm() : Error("") {}
};
// A refusal of the audio layer, with its error code.
class BassError : public Error {
 public:
  BassError(int code, const std::string& description)
      : Error(description), code_(code) {}
  int code() const noexcept { return code_; }

 private:
  int code_;
};

}  // namespace dazuz
