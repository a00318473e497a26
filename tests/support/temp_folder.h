// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
#pragma once

#include <string>

namespace testsupport {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // path() joined with name.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // Writes bytes to the file name inside the folder; returns its path.
  std::string write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;

 private:
  std::string path_;
};

// Makes `path` the working folder for the life of the object, then goes back
// to the folder that was current before.
class WorkingFolderScope {
 public:
  explicit WorkingFolderScope(const std::string& path);
  ~WorkingFolderScope();
  WorkingFolderScope(const WorkingFolderScope&) = delete;
  WorkingFolderScope& operator=(const WorkingFolderScope&) = delete;

 private:
  std::string before_;
};

// Runs a command line through /bin/sh (test code only), returns its exit
// status and puts its standard output in out.
int run_command(const std::string& command, std::string* out = nullptr);
// The argument quoted for /bin/sh.
std::string shell_quote(const std::string& arg);

}  // namespace testsupport
