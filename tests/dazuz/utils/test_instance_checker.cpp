// The single-instance check within one process and across processes. The
// other process is this test program started again in "holder" mode: it
// makes a checker for the path it is given, reports what the checker said and
// keeps the checker until its standard input closes.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "dazuz/errors.h"
#include "dazuz/utils/utils.h"
#include "support/temp_folder.h"

extern char** environ;

using dazuz::utils::InstanceChecker;
namespace fs = std::filesystem;

namespace {

constexpr const char* holder_env = "BD_INSTANCE_HOLDER_PATH";
constexpr const char* marker = "holder running=";

// Another process holding a checker for `path`.
class Holder {
 public:
  explicit Holder(const std::string& path) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string exe = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {exe, "--gtest_filter=InstanceCheckerHolder.*",
                                     "--gtest_also_run_disabled_tests"};
    std::vector<std::string> env = {std::string(holder_env) + "=" + path};
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    auto ptrs = [](std::vector<std::string>& v) {
      std::vector<char*> p;
      for (auto& s : v) p.push_back(s.data());
      p.push_back(nullptr);
      return p;
    };
    auto argv = ptrs(args);
    auto envp = ptrs(env);
    const int rc = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    to_child_ = in[1];
    from_child_ = fdopen(out[0], "r");
    if (rc != 0) throw std::runtime_error("cannot start the holder");
  }

  ~Holder() {
    if (pid_ > 0) kill_now();
    if (from_child_ != nullptr) fclose(from_child_);
  }

  // What the holder's checker said (waits for it).
  bool running() {
    char line[512];
    while (fgets(line, sizeof line, from_child_) != nullptr) {
      std::string s(line);
      if (s.rfind(marker, 0) == 0) return s.substr(std::string(marker).size(), 1) == "1";
    }
    ADD_FAILURE() << "the holder ended without reporting";
    return false;
  }

  // Lets the holder drop its checker and end normally.
  void release() {
    close(to_child_);
    to_child_ = -1;
    reap();
  }

  // Ends the holder without giving it a chance to clean up.
  void kill_now() {
    ::kill(pid_, SIGKILL);
    reap();
  }

 private:
  void reap() {
    if (to_child_ >= 0) close(to_child_);
    to_child_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  pid_t pid_ = -1;
  int to_child_ = -1;
  FILE* from_child_ = nullptr;
};

}  // namespace

// Holder mode: only runs when the test above starts this program for it.
TEST(InstanceCheckerHolder, DISABLED_Hold) {
  const char* path = std::getenv(holder_env);
  if (path == nullptr) GTEST_SKIP();
  InstanceChecker checker(path);
  std::cout << marker << (checker.running ? 1 : 0) << std::endl;
  std::string ignored;
  while (std::getline(std::cin, ignored)) {
  }
}

TEST(InstanceChecker, SecondProcessSeesTheNameTakenUntilTheFirstEnds) {
  testsupport::TempFolder dir;
  const std::string name = dir / "game.lock";

  Holder first(name);
  EXPECT_FALSE(first.running());
  {
    InstanceChecker here(name);
    EXPECT_TRUE(here.running);
    EXPECT_TRUE(here.is_running());
    EXPECT_TRUE(static_cast<bool>(here));
    Holder another(name);
    EXPECT_TRUE(another.running());
  }
  first.release();
  InstanceChecker after(name);
  EXPECT_FALSE(after.running);

  // Another name is free whatever this one does.
  Holder other(dir / "other.lock");
  EXPECT_FALSE(other.running());
}

TEST(InstanceChecker, AKilledHolderReleasesTheName) {
  testsupport::TempFolder dir;
  const std::string name = dir / "game.lock";
  Holder holder(name);
  ASSERT_FALSE(holder.running());
  holder.kill_now();
  EXPECT_FALSE(InstanceChecker(name).running);
}

TEST(InstanceChecker, AProgramStartedWhileHoldingDoesNotInheritTheClaim) {
  testsupport::TempFolder dir;
  const std::string name = dir / "game.lock";
  auto mine = std::make_unique<InstanceChecker>(name);
  ASSERT_FALSE(mine->running);
  // The started program stays alive holding a checker of a different name.
  Holder started(dir / "unrelated.lock");
  ASSERT_FALSE(started.running());
  mine.reset();
  EXPECT_FALSE(InstanceChecker(name).running);
}

TEST(InstanceChecker, WithinOneProcess) {
  testsupport::TempFolder dir;
  const std::string name = dir / "game.lock";
  {
    InstanceChecker first(name);
    EXPECT_FALSE(first.running);
    EXPECT_FALSE(static_cast<bool>(first));
    InstanceChecker second(name);  // flock: a second claim in one process is refused too
    EXPECT_TRUE(second.running);
    InstanceChecker elsewhere(dir / "other.lock");
    EXPECT_FALSE(elsewhere.running);
  }
  // The file stays; a new checker empties it and locks it again.
  ASSERT_TRUE(fs::exists(name));
  dir.write("game.lock", "left over");
  InstanceChecker again(name);
  EXPECT_FALSE(again.running);
  EXPECT_EQ(fs::file_size(name), 0u);
}

TEST(InstanceChecker, RelativePathsAreTakenFromTheWorkingFolder) {
  testsupport::TempFolder dir;
  testsupport::WorkingFolderScope working_folder(dir.path());
  InstanceChecker relative("here.lock");
  EXPECT_FALSE(relative.running);
  EXPECT_TRUE(InstanceChecker(dir / "here.lock").running);
}

TEST(InstanceChecker, AFileThatCannotBeOpenedIsTheSystemsError) {
  testsupport::TempFolder dir;
  EXPECT_THROW(InstanceChecker(dir / "missing/game.lock"), dazuz::FileNotFound);
  // A link is not followed, so the file it points at is never emptied.
  const std::string target = dir.write("precious.txt", "keep me");
  fs::create_symlink(target, dir / "link.lock");
  EXPECT_THROW(InstanceChecker(dir / "link.lock"), dazuz::OSError);
  EXPECT_EQ(dir.read("precious.txt"), "keep me");
}
