/*
 * Gives tests a fresh folder under the system temporary folder, which is removed with its contents
 * on destruction. Also gives a scope that switches the working folder and switches back, and
 * helpers that run a shell command collecting its standard output and quote an argument for the
 * shell.
 */
#include "support/temp_folder.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempFolder::TempFolder() {
  std::string templ = (std::filesystem::temp_directory_path() / "bd-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so afterwards templ names the folder it
  // created.
  if (!mkdtemp(templ.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = templ;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing if removal fails.
  std::filesystem::remove_all(path_, ec);
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) const {
  const std::string p = *this / name;
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + p);
  return p;
}

std::string TempFolder::read(const std::string& name) const {
  std::ifstream f(*this / name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

WorkingFolderScope::WorkingFolderScope(const std::string& path)
    : before_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(path);
}

WorkingFolderScope::~WorkingFolderScope() {
  std::error_code ec;
  std::filesystem::current_path(before_, ec);
}

int run_command(const std::string& command, std::string* out) {
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return -1;
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  const int status = ::pclose(p);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string shell_quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) {
    // Each quote closes the quoted run, adds an escaped quote and reopens it, so it's becomes
    // 'it'\''s'.
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

}  // namespace testsupport
