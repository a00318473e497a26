/*
 * Tests resolve_path, which expands tildes and environment variables, turns backslashes into
 * slashes, folds dots and makes the result absolute. Also tests the extension check of
 * checked_wav_path.
 */
#include "speech/voice_common.h"

#include <pwd.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/env_scope.h"

namespace {

using testsupport::EnvScope;

TEST(ResolvePath, TildeVariablesBackslashesAndDots) {
  EnvScope home("HOME", "/home/tester");
  EnvScope var("BD_VAR", "/data/x");
  unsetenv("BD_UNSET");
  const std::string cwd = std::filesystem::current_path().generic_string();
  const passwd* root = getpwnam("root");
  ASSERT_NE(root, nullptr);
  // Each pair is an input and its expected result. An unknown user's tilde and unset variables
  // stay literal, relative paths get the current directory in front, and ".." at the root stays at
  // the root.
  const std::pair<std::string, std::string> cases[] = {
      {"~/a.wav", "/home/tester/a.wav"},
      {"~", "/home/tester"},
      {"~root/a.wav", std::string(root->pw_dir) + "/a.wav"},
      {"~no_such_user_bd/a.wav", cwd + "/~no_such_user_bd/a.wav"},
      {"$BD_VAR/a.wav", "/data/x/a.wav"},
      {"${BD_VAR}/a.wav", "/data/x/a.wav"},
      {"/p/$BD_UNSET/${BD_UNSET}/a.wav", "/p/$BD_UNSET/${BD_UNSET}/a.wav"},
      {"C:\\games\\..\\out\\a.wav", cwd + "/C:/out/a.wav"},
      {"/a//b/./c/../d.wav", "/a/b/d.wav"},
      {"rel/a.wav", cwd + "/rel/a.wav"},
      {"/../a.wav", "/a.wav"},
  };
  for (const auto& [given, resolved] : cases) EXPECT_EQ(speech::resolve_path(given), resolved) << given;
}

TEST(CheckedWavPath, RootFolderCountsAsAFolder) {
  // A file directly in the root folder passes, while a wrong extension throws.
  EXPECT_EQ(speech::checked_wav_path("/x.wav"), "/x.wav");
  EXPECT_THROW(speech::checked_wav_path("/x.wa"), std::invalid_argument);
}

}  // namespace
