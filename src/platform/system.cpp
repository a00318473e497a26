#include "platform/system.h"

#include <sys/utsname.h>

#include <csignal>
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

volatile std::sig_atomic_t end_signalled = 0;

void note_end_request(int) { end_signalled = 1; }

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

void catch_end_signals() {
  struct sigaction action {};
  action.sa_handler = note_end_request;
  sigemptyset(&action.sa_mask);
  // The handler steps aside after the first signal, so the second one ends
  // the process even where nothing waits for the first.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (const int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

bool end_requested() { return end_signalled != 0; }

void forget_end_request() { end_signalled = 0; }

}  // namespace platform
