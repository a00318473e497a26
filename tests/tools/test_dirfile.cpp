// The file and folder helpers, in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "dazuz/errors.h"
#include "support/temp_folder.h"
#include "tools/dirfile.h"

using namespace tools;
using testsupport::TempFolder;

TEST(Folders, CreateDeleteExist) {
  TempFolder dir;
  const std::string sub = dir / "sub";
  EXPECT_TRUE(directory_create(sub));
  EXPECT_FALSE(directory_create(sub));                   // already there
  // directory_create makes no missing parents, so this fails and leaves dir/no absent.
  EXPECT_FALSE(directory_create(dir / "no/parent"));     // no intermediate folders
  EXPECT_FALSE(directory_exists(dir / "no"));
  EXPECT_TRUE(directory_exists(sub));
  dir.write("sub/file", "x");
  // directory_delete removes only an empty folder, and file_exists and directory_exists each
  // reject the other kind.
  EXPECT_FALSE(directory_delete(sub));  // not empty
  EXPECT_TRUE(file_exists(sub + "/file"));
  EXPECT_FALSE(directory_exists(sub + "/file"));
  EXPECT_FALSE(file_exists(sub));
  std::filesystem::remove(sub + "/file");
  EXPECT_TRUE(directory_delete(sub));
  EXPECT_FALSE(directory_delete(sub));  // missing
}

// The tree holds eight files: two at the top, three in a, one in a/deep, b/b.ogg and the dangling
// link b/broken.ogg. The count of 8 shows b/link_to_a is not entered, since that would add a's
// four again.
TEST(Find, RecursiveOrderWildcardsAndLinks) {
  TempFolder dir;
  dir.write("top.ogg", "");
  dir.write("noext", "");
  std::filesystem::create_directories(dir / "a/deep");
  std::filesystem::create_directories(dir / "b");
  dir.write("a/step1.ogg", "");
  dir.write("a/step1.ogg.bak", "");
  dir.write("a/STEP1.OGG", "");
  dir.write("a/deep/d.ogg", "");
  dir.write("b/b.ogg", "");
  std::filesystem::create_directory_symlink(dir / "a", dir / "b/link_to_a");  // not entered
  std::filesystem::create_symlink(dir / "gone", dir / "b/broken.ogg");        // counts as a file

  const auto all = find_recursive(dir.path());
  EXPECT_EQ(all.size(), 8u);
  // Each folder's files come before its subfolders' files, each subtree whole.
  auto pos = [&](const std::string& rel) {
    return std::find(all.begin(), all.end(), dir / rel) - all.begin();
  };
  for (const char* top : {"top.ogg", "noext"}) {
    EXPECT_LT(pos(top), pos("a/step1.ogg"));
    EXPECT_LT(pos(top), pos("b/b.ogg"));
  }
  EXPECT_LT(pos("a/step1.ogg"), pos("a/deep/d.ogg"));
  // The order of sibling folders is not fixed, so the test only checks that whichever is listed
  // first comes whole before the other.
  const bool a_first = pos("a/step1.ogg") < pos("b/b.ogg");
  if (a_first) EXPECT_LT(pos("a/deep/d.ogg"), pos("b/b.ogg"));
  else EXPECT_LT(pos("b/broken.ogg"), pos("a/step1.ogg"));
  // pos returns all.size() for a path not found, so this checks that the dangling link is listed.
  EXPECT_NE(pos("b/broken.ogg"), static_cast<long>(all.size()));

  EXPECT_EQ(find_recursive(dir.path(), "").size(), 8u);
  // The filter keeps step1.ogg.bak and drops STEP1.OGG, so it matches case-sensitively and not
  // only at the end of the name.
  auto ogg = find_recursive(dir.path() + "/a", ".ogg");
  std::sort(ogg.begin(), ogg.end());
  EXPECT_EQ(ogg, (std::vector<std::string>{dir / "a/deep/d.ogg", dir / "a/step1.ogg", dir / "a/step1.ogg.bak"}));
  // A trailing slash on the start folder does not double the slash in the paths returned.
  EXPECT_EQ(find_recursive(dir.path() + "/", "top"), std::vector<std::string>{dir / "top.ogg"});
  EXPECT_TRUE(find_recursive(dir / "missing").empty());

  // find_directories lists bare names one level deep and counts the link to a as a folder.
  auto folders = find_directories(dir / "b");
  EXPECT_EQ(folders, std::vector<std::string>{"link_to_a"});
  folders = find_directories(dir.path());
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (std::vector<std::string>{"a", "b"}));
  // Unlike find_recursive, which returns an empty list, find_directories throws on a missing
  // folder.
  EXPECT_THROW(find_directories(dir / "missing"), dazuz::FileNotFound);
}

TEST(Files, CopyGuardsAndErrors) {
  TempFolder dir;
  const std::string src = dir.write("src", "new");
  ::chmod(src.c_str(), 0640);
  dir.write("dest", "old");
  // Without the overwrite flag an existing destination is refused and left as it was.
  EXPECT_FALSE(file_copy(src, dir / "dest"));
  EXPECT_EQ(dir.read("dest"), "old");
  EXPECT_TRUE(file_copy(src, dir / "dest", true));
  EXPECT_EQ(dir.read("dest"), "new");
  struct stat st{};
  ::stat((dir / "dest").c_str(), &st);
  // The copy carries the source's permission bits, the 0640 set above.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  std::filesystem::create_directory(dir / "into");
  EXPECT_TRUE(file_copy(src, dir / "into"));
  EXPECT_EQ(dir.read("into/src"), "new");
  EXPECT_THROW(file_copy(dir / "missing", dir / "x"), dazuz::FileNotFound);
  // Copying a file onto itself throws, and the next line checks that the source kept its bytes.
  EXPECT_THROW(file_copy(src, src, true), dazuz::OSError);
  EXPECT_EQ(dir.read("src"), "new");
  EXPECT_THROW(file_copy(src, dir / "no/folder/x"), dazuz::OSError);
}

TEST(Files, DeletePutGet) {
  TempFolder dir;
  std::filesystem::create_directory(dir / "folder");
  EXPECT_FALSE(file_delete(dir / "folder"));
  EXPECT_TRUE(directory_exists(dir / "folder"));
  EXPECT_FALSE(file_delete(dir / "missing"));
  const std::string log = dir / "log.txt";
  // Without a mode file_put_contents appends, so the two calls leave both lines, while "wb" below
  // replaces them.
  file_put_contents(log, "one\n");
  file_put_contents(log, "two\n");
  EXPECT_EQ(file_get_contents(log), "one\ntwo\n");
  file_put_contents(log, "over", "wb");
  EXPECT_EQ(file_get_contents(log, "r"), "over");
  EXPECT_TRUE(file_delete(log));
  EXPECT_FALSE(file_exists(log));
  dir.write("empty", "");
  EXPECT_EQ(file_get_contents(dir / "empty"), "");
  EXPECT_THROW(file_get_contents(dir / "missing"), dazuz::FileNotFound);
  // Writing under a missing folder is FileNotFound, while reading a folder is an OSError.
  EXPECT_THROW(file_put_contents(dir / "no/folder/f", "x"), dazuz::FileNotFound);
  EXPECT_THROW(file_get_contents(dir / "folder"), dazuz::OSError);
  EXPECT_THROW(file_put_contents(log, "x", "q"), dazuz::InvalidValue);
}
