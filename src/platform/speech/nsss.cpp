/*
 * Class lookups and program launches go through replaceable hooks held in function-local statics.
 * An installed hook answers every call. With none set, the lookup always throws LoadFailure, and
 * launching spawns the program directly and waits for it.
 */
#include "platform/speech/nsss.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace platform::speech::nsss {
namespace {

std::shared_ptr<SynthesizerClass> system_loader(const std::string& framework) {
  throw LoadFailure("the " + framework + " framework does not exist on this system");
}

// The argv of pointers into the given strings ends with a null entry. waitpid is retried when a
// signal interrupts it. A child that ends by a signal answers -1, the same as one that could not
// start.
int spawn_and_wait(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

FrameworkLoader& loader_slot() {
  static FrameworkLoader loader;
  return loader;
}

Launcher& launcher_slot() {
  static Launcher launcher;
  return launcher;
}

}  // namespace

std::shared_ptr<SynthesizerClass> load_synthesizer_class(const std::string& framework) {
  auto& loader = loader_slot();
  return loader ? loader(framework) : system_loader(framework);
}

void set_framework_loader(FrameworkLoader loader) { loader_slot() = std::move(loader); }

int run_program(const std::vector<std::string>& argv) {
  auto& launcher = launcher_slot();
  return launcher ? launcher(argv) : spawn_and_wait(argv);
}

void set_launcher(Launcher launcher) { launcher_slot() = std::move(launcher); }

}  // namespace platform::speech::nsss
