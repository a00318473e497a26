/*
 * Wraps POSIX folder and file calls; each helper either returns false or throws through
 * throw_file_error, which passes errno and the path to dazuz::throw_errno_error. Folders are read
 * whole by list before any entry is examined, and DIR, FILE and descriptor owners close on every
 * early throw, while closes whose result matters are made by hand after release.
 */
#include "tools/dirfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "dazuz/errors.h"

namespace tools {
namespace {

// False both when stat fails and when the type differs; stat follows links, so a link to a folder
// counts as a folder.
bool stat_is(const std::string& path, mode_t type) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

std::string join(const std::string& folder, const std::string& name) {
  // Avoids a doubled slash: "a/" or "a" with "b" both give "a/b"; an empty folder gives "/b".
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

struct DirClose {
  void operator()(DIR* d) const { ::closedir(d); }
};
using Dir = std::unique_ptr<DIR, DirClose>;

// Entry names in the system's listing order, without "." and "..".
bool list(const std::string& path, std::vector<std::string>& names, int& err) {
  Dir d(::opendir(path.c_str()));
  if (!d) {
    err = errno;
    return false;
  }
  // readdir returns null both at the end and on failure; only errno, cleared before each call,
  // tells them apart.
  errno = 0;
  while (const dirent* e = ::readdir(d.get())) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
    errno = 0;
  }
  // On failure, names keeps whatever was read before it.
  err = errno;
  return err == 0;
}

struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileClose>;

File open_file(const std::string& filename, const std::string& mode) {
  // The first letter must be r, w, a or x, the rest any mix of those, b, + and t: "rt" passes,
  // "br" and "" throw InvalidValue.
  if (mode.empty() || std::strchr("rwax", mode[0]) == nullptr ||
      mode.find_first_not_of("rwaxb+t") != std::string::npos)
    throw dazuz::InvalidValue("invalid mode: '" + mode + "'");
  std::string m = mode;
  // The t is dropped before fopen, so "rt" opens as "r".
  std::erase(m, 't');
  File f(std::fopen(filename.c_str(), m.c_str()));
  if (!f) throw_file_error(errno, filename);
  return f;
}

// Closes its descriptor on destruction unless release handed it back for the caller to close and
// check.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace

void throw_file_error(int err, const std::string& path) { dazuz::throw_errno_error(err, path); }

bool directory_create(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool directory_delete(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool directory_exists(const std::string& path) { return stat_is(path, S_IFDIR); }

bool file_exists(const std::string& path) { return stat_is(path, S_IFREG); }

std::vector<std::string> find_recursive(const std::string& path, const std::string& wildcard) {
  std::vector<std::string> found;
  // Depth first without recursion: a stack of folders still to visit.
  std::vector<std::string> pending{path};
  while (!pending.empty()) {
    const std::string folder = std::move(pending.back());
    pending.pop_back();
    std::vector<std::string> names;
    int err = 0;
    // A listing that fails partway still uses the names read so far; only a folder that yields
    // nothing is skipped.
    if (!list(folder, names, err) && names.empty()) continue;
    std::vector<std::string> subfolders;
    for (const auto& name : names) {
      const std::string full = join(folder, name);
      struct stat lst{};
      // lstat sees the link itself while directory_exists follows it, so a link to a folder is
      // known as a folder yet never entered, and link cycles cannot loop the walk.
      const bool is_link = ::lstat(full.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
      if (directory_exists(full)) {
        if (!is_link) subfolders.push_back(full);
        continue;
      }
      // Anything that is not a folder, special files and dangling links included, is matched by
      // name alone.
      if (wildcard == "*.*" || name.find(wildcard) != std::string::npos) found.push_back(full);
    }
    // Pushed in reverse so the first listed subfolder is on top and subtrees come in listing
    // order.
    for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) pending.push_back(std::move(*it));
  }
  return found;
}

std::vector<std::string> find_directories(const std::string& path) {
  std::vector<std::string> names;
  int err = 0;
  // Unlike find_recursive, any listing failure, even partway, throws.
  if (!list(path, names, err)) throw_file_error(err, path);
  std::vector<std::string> folders;
  for (auto& name : names)
    if (directory_exists(join(path, name))) folders.push_back(std::move(name));
  return folders;
}

bool file_copy(const std::string& path, const std::string& dest, bool overwrite) {
  if (!overwrite && file_exists(dest)) return false;
  std::string target = dest;
  // A folder dest receives the source's last path component: "a/b.txt" into "out" writes
  // "out/b.txt".
  if (directory_exists(dest)) {
    const auto slash = path.find_last_of('/');
    target = join(dest, slash == std::string::npos ? path : path.substr(slash + 1));
  }
  Fd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) throw_file_error(errno, path);
  struct stat src{};
  if (::fstat(in.get(), &src) != 0) throw_file_error(errno, path);
  if (S_ISDIR(src.st_mode)) throw_file_error(EISDIR, path);
  // Copying a file onto itself would empty it before reading it.
  if (struct stat dst{}; ::stat(target.c_str(), &dst) == 0 && dst.st_dev == src.st_dev && dst.st_ino == src.st_ino)
    throw dazuz::OSError("'" + path + "' and '" + target + "' are the same file");
  Fd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (out.get() < 0) throw_file_error(errno, target);
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw_file_error(errno, path);
    }
    if (n == 0) break;
    // write may take fewer bytes than asked, so each chunk is written until all n bytes are out.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out.get(), buf + done, static_cast<std::size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        throw_file_error(errno, target);
      }
      done += w;
    }
  }
  // Only permission bits, setuid, setgid and sticky included, are copied; owner and times are not.
  if (::fchmod(out.get(), src.st_mode & 07777) != 0) throw_file_error(errno, target);
  // Released so the close result is checked; close can report a write failure late.
  if (::close(out.release()) != 0) throw_file_error(errno, target);
  return true;
}

bool file_delete(const std::string& path) {
  if (!file_exists(path)) return false;
  if (::unlink(path.c_str()) != 0) throw_file_error(errno, path);
  return true;
}

void file_put_contents(const std::string& filename, const std::string& content, const std::string& mode) {
  File f = open_file(filename, mode);
  if (!content.empty() && std::fwrite(content.data(), 1, content.size(), f.get()) != content.size())
    throw_file_error(errno, filename);
  // fclose flushes the buffer, so a write failure can first show here; release prevents a second
  // close.
  if (std::fclose(f.release()) != 0) throw_file_error(errno, filename);
}

std::string file_get_contents(const std::string& filename, const std::string& mode) {
  File f = open_file(filename, mode);
  std::string out;
  char buf[1 << 16];
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, f.get());
    out.append(buf, n);
    // A short read means end of file or an error; ferror below tells them apart.
    if (n < sizeof buf) break;
  }
  if (std::ferror(f.get())) throw_file_error(errno, filename);
  return out;
}

}  // namespace tools
