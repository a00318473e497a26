// Sets (or, with no value, removes) an environment variable for the life of
// the object, then puts back what was there before.
#pragma once

#include <optional>
#include <string>

namespace testsupport {

class EnvScope {
 public:
  EnvScope(std::string name, std::optional<std::string> value);
  ~EnvScope();
  EnvScope(const EnvScope&) = delete;
  EnvScope& operator=(const EnvScope&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace testsupport
