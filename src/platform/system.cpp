#include "platform/system.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <utility>

namespace platform {
namespace {

std::string system_name() {
  utsname u{};
  if (uname(&u) == 0) return u.sysname;
  return "Linux";
}

std::string& name_slot() {
  static std::string name = system_name();
  return name;
}

exit_fn& exit_hook() {
  static exit_fn fn;
  return fn;
}

}  // namespace

const std::string& platform_name() { return name_slot(); }
void set_platform_name(std::string name) { name_slot() = std::move(name); }
void reset_platform_name() { name_slot() = system_name(); }

void end_process(int status) {
  if (auto& fn = exit_hook()) fn(status);
  // A hook that returns still ends the process.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::exit(status);
}

void set_exit_hook(exit_fn fn) { exit_hook() = std::move(fn); }

}  // namespace platform
