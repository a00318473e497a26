// The save-data store killed mid-save: forks a child that saves in a loop,
// kills it at a random moment (seeded), and after every kill checks that the
// save loads and that at most one temporary file lies beside it.
//
//   e2e_save_kill_app FOLDER ROUNDS SEED
//
// Prints "ok" and exits 0, or names the first round that went wrong and exits 1.
// A program of its own: a small process forks in a few milliseconds, where
// the sanitized test program takes far longer for each of a thousand rounds.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "tools/savedata.h"

namespace {

void save_loop(const std::string& path, long long rounds, int ready_fd) {
  tools::savedata s(path, "k");
  for (long long n = 1; n <= rounds; ++n) {
    s.add("coins", n);
    for (int k = 0; k < 20; ++k) s.add("filler" + std::to_string(k), std::string(200, 'f'));
    s.save();
    if (n == 1 && ready_fd >= 0) (void)!::write(ready_fd, "r", 1);
  }
}

int fail(int round, const std::string& why) {
  std::printf("round %d: %s\n", round, why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FOLDER ROUNDS SEED\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const std::string path = folder + "/save";
  const int rounds = std::stoi(argv[2]);

  // The kill moments spread over about three saves, however fast the machine.
  const auto started = std::chrono::steady_clock::now();
  save_loop(path, 20, -1);
  const auto save_time = (std::chrono::steady_clock::now() - started) / 20;
  std::mt19937 random(static_cast<unsigned>(std::stoul(argv[3])));
  std::uniform_int_distribution<long long> delay_us(
      0, 3 * std::chrono::duration_cast<std::chrono::microseconds>(save_time).count());

  for (int round = 0; round < rounds; ++round) {
    int ready[2];
    if (::pipe(ready) != 0) return fail(round, "no pipe");
    const pid_t child = ::fork();
    if (child < 0) return fail(round, "no fork");
    if (child == 0) {
      save_loop(path, LLONG_MAX, ready[1]);
      ::_exit(0);
    }
    char byte = 0;
    const bool ready_seen = ::read(ready[0], &byte, 1) == 1;  // the child is past its first save
    ::usleep(static_cast<useconds_t>(delay_us(random)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    if (!ready_seen) return fail(round, "the child never saved");

    tools::savedata check(path, "k");
    try {
      check.load();
    } catch (const std::exception& e) {
      return fail(round, std::string("the save does not load: ") + e.what());
    }
    if (!check.exists("coins")) return fail(round, "the save lost its coins");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const auto name = entry.path().filename();
      if (name != "save" && name != "save.tmp") return fail(round, "a stray file " + name.string());
    }
  }
  std::printf("ok\n");
  return 0;
}
