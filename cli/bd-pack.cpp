// bd-pack: makes and inspects sound packs.
//
//   bd-pack create OUT FILE... [--no-compress] [--no-encrypt] [--key-file F]
//   bd-pack list PACK [--key-file F]
//   bd-pack extract PACK NAME [--key-file F] [-o OUT]
//
// One entry per file, named by the file's base name. Without --key-file the
// build's pack key is used; a key file holds the key text (a trailing line
// break is not part of it). The key is never taken on the command line and
// never printed. Any failure: one line "bd-pack: <file>: <reason>" on stderr
// and exit status 1.
//
// An output file is written whole or not at all: the bytes go to a new file
// beside it, which takes its place only once complete and on disk, so a
// failed write (a full disk, a size limit) leaves the old file as it was.
// An output that is also one of the inputs is refused.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dazuz/errors.h"
#include "dazuz/packfile.h"
#include "platform/settings.h"

namespace {

using dazuz::packfile::LoadPolicy;
using dazuz::packfile::ResourceFile;

const char* kUsage =
    "usage: bd-pack create OUT FILE... [--no-compress] [--no-encrypt] [--key-file F]\n"
    "       bd-pack list PACK [--key-file F]\n"
    "       bd-pack extract PACK NAME [--key-file F] [-o OUT]\n";

// A failure to report as it is.
struct Failure {
  std::string message;
};

// The one form of every failure that concerns a file.
Failure failure(const std::string& file, const std::string& reason) { return {file + ": " + reason}; }

// The system's description of an errno value, as the tail of a sentence.
std::string reason_of(int err) {
  std::string s = std::strerror(err);
  if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
  return s;
}

Failure failure(const std::string& file, const dazuz::OSError& e) {
  return failure(file, e.errno_value() != 0 ? reason_of(e.errno_value()) : std::string(e.what()));
}

struct Args {
  std::string command;
  std::vector<std::string> positional;
  bool compress = true;
  bool encrypt = true;
  std::optional<std::string> key_file;
  std::optional<std::string> out;
};

Args parse(int argc, char** argv) {
  if (argc < 2) throw Failure{"no command given (create, list or extract; --help for usage)"};
  Args a;
  a.command = argv[1];
  if (a.command != "create" && a.command != "list" && a.command != "extract")
    throw Failure{"unknown command '" + a.command + "' (create, list or extract)"};
  bool options = true;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw Failure{arg + " needs a value"};
      return argv[++i];
    };
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--key-file") {
      a.key_file = value();
    } else if (options && a.command == "create" && arg == "--no-compress") {
      a.compress = false;
    } else if (options && a.command == "create" && arg == "--no-encrypt") {
      a.encrypt = false;
    } else if (options && a.command == "extract" && arg == "-o") {
      a.out = value();
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      // Only the option's name: a value glued to it might be a secret.
      throw Failure{"unknown option " + arg.substr(0, arg.find('=')) + " for " + a.command};
    } else {
      a.positional.push_back(arg);
    }
  }
  const std::size_t n = a.positional.size();
  if ((a.command == "create" && n < 2) || (a.command == "list" && n != 1) ||
      (a.command == "extract" && n != 2))
    throw Failure{"wrong number of arguments for " + a.command};
  return a;
}

// The whole file. Read here rather than through a stream so that a folder or
// an unreadable file is an error, never an empty key.
std::string read_whole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw failure(path, reason_of(errno));
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      throw failure(path, reason_of(err));
    }
    out.append(buf, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return out;
}

std::string read_key(const Args& a) {
  if (!a.key_file) return platform::settings::pack_key();
  std::string key = read_whole(*a.key_file);
  if (!key.empty() && key.back() == '\n') key.pop_back();
  if (!key.empty() && key.back() == '\r') key.pop_back();
  return key;
}

// Refuses an output that is one of the inputs: the same file by device and
// inode, whatever names or links lead to it.
void refuse_output_among_inputs(const std::string& out, const std::vector<std::string>& inputs) {
  struct stat o {};
  if (::stat(out.c_str(), &o) != 0) return;  // not there yet: no input can be it
  for (const std::string& in : inputs) {
    struct stat i {};
    if (::stat(in.c_str(), &i) == 0 && i.st_dev == o.st_dev && i.st_ino == o.st_ino)
      throw failure(out, "the output is also an input (" + in + ")");
  }
}

// A file that replaces its target whole or not at all. The new bytes go to a
// temporary file in the target's folder (so the rename stays on one file
// system); commit puts it on disk and renames it over the target. Until then
// the target is untouched, and a replacement that is never committed removes
// its temporary file. A target that is a symbolic link keeps its link: the
// file it leads to is replaced.
class Replacement {
 public:
  explicit Replacement(const std::string& target) : shown_(target), target_(resolved(target)) {
    const std::filesystem::path t(target_);
    temp_ = (t.parent_path() / ("." + t.filename().string() + ".bd-pack-XXXXXX")).string();
    fd_ = ::mkstemp(temp_.data());
    if (fd_ < 0) throw failure(shown_, reason_of(errno));
  }
  ~Replacement() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temp_.c_str());
  }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  void write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw failure(shown_, reason_of(errno));
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Runs a writer that opens the temporary file by the name it is given;
  // its file errors become the target's.
  template <class F>
  void write_with(F writer) {
    try {
      writer(temp_);
    } catch (const dazuz::OSError& e) {
      throw failure(shown_, e);
    }
  }

  void commit() {
    // The old file's permissions, or what a new file would get.
    struct stat old {};
    const mode_t mode = ::stat(target_.c_str(), &old) == 0 ? old.st_mode & 07777 : 0666 & ~current_umask();
    if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0) throw failure(shown_, reason_of(errno));
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) throw failure(shown_, reason_of(errno));
    if (::rename(temp_.c_str(), target_.c_str()) != 0) throw failure(shown_, reason_of(errno));
    committed_ = true;
  }

 private:
  static std::string resolved(const std::string& target) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(target, ec)) return target;
    const auto real = std::filesystem::canonical(target, ec);
    return ec ? target : real.string();
  }
  static mode_t current_umask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
  }

  std::string shown_;   // the name the user gave
  std::string target_;  // the file that is replaced
  std::string temp_;
  int fd_ = -1;
  bool committed_ = false;
};

// Runs a step that reads the pack; its errors are said as the pack's.
template <class F>
auto reading(const std::string& pack, F step) {
  try {
    return step();
  } catch (const dazuz::OSError& e) {
    throw failure(pack, e);
  } catch (const dazuz::InvalidPackHeader&) {
    throw failure(pack, "not a sound pack (wrong header, version or entry count)");
  } catch (const dazuz::CompressionError& e) {
    throw failure(pack, std::string("damaged pack or wrong key: ") + e.what());
  } catch (const std::exception& e) {
    throw failure(pack, std::string("damaged pack: ") + e.what());
  }
}

// The files a command reads: the given ones and the key file.
std::vector<std::string> inputs_of(const Args& a, std::vector<std::string> files) {
  if (a.key_file) files.push_back(*a.key_file);
  return files;
}

void create(const Args& a, const std::string& key) {
  const std::string& out = a.positional[0];
  refuse_output_among_inputs(out, inputs_of(a, {a.positional.begin() + 1, a.positional.end()}));
  ResourceFile pack(key);
  std::set<std::string> names;
  for (std::size_t i = 1; i < a.positional.size(); ++i) {
    const std::string& file = a.positional[i];
    const std::string name = std::filesystem::path(file).filename().string();
    if (name.empty()) throw failure(file, "not a file");
    if (!names.insert(name).second) throw failure(file, "a second file named " + name);
    try {
      pack.add_file(file, a.compress, a.encrypt, name);
    } catch (const dazuz::OSError& e) {
      throw failure(file, e);
    }
  }
  Replacement replacement(out);
  replacement.write_with([&](const std::string& path) { pack.save(path); });
  replacement.commit();
}

ResourceFile open_pack(const std::string& path, const std::string& key) {
  return reading(path, [&] {
    ResourceFile pack(key);
    pack.load(path, LoadPolicy::LOAD_INDEX);
    return pack;
  });
}

void list(const Args& a, const std::string& key) {
  const std::string& path = a.positional[0];
  ResourceFile pack = open_pack(path, key);
  for (const auto& [name, entry] : pack.index) {
    // Named in an init-capture: clang 14 cannot capture a structured binding.
    const std::string content = reading(path, [&pack, &name = name] { return *pack.get(name); });
    std::cout << name << '\t' << entry.content_state.first << '\t' << entry.content_state.second << '\t'
              << content.size() << '\n';
  }
  std::cout.flush();
  if (!std::cout) throw failure("standard output", "cannot write the listing");
}

void extract(const Args& a, const std::string& key) {
  const std::string& path = a.positional[0];
  const std::string& name = a.positional[1];
  if (a.out) refuse_output_among_inputs(*a.out, inputs_of(a, {path}));
  ResourceFile pack = open_pack(path, key);
  if (!pack.exist(name)) throw failure(path, "no entry named " + name);
  const std::string content = reading(path, [&] { return *pack.get(name); });
  if (a.out) {
    Replacement replacement(*a.out);
    replacement.write(content);
    replacement.commit();
  } else {
    std::cout.write(content.data(), static_cast<std::streamsize>(content.size()));
    std::cout.flush();
    if (!std::cout) throw failure("standard output", "cannot write the entry");
  }
}

// One line, whatever the message holds.
void fail(std::string message) {
  for (char& c : message)
    if (c == '\n' || c == '\r') c = ' ';
  std::cerr << "bd-pack: " << message << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help")) {
    std::cout << kUsage;
    return 0;
  }
  // A file-size limit then fails the write (EFBIG) instead of killing the
  // tool half-way, so the temporary file is removed and the failure said.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    const Args a = parse(argc, argv);
    const std::string key = read_key(a);
    if (a.command == "create") create(a, key);
    else if (a.command == "list") list(a, key);
    else extract(a, key);
    return 0;
  } catch (const Failure& f) {
    fail(f.message);
  } catch (const std::exception& e) {
    fail(e.what());
  }
  return 1;
}
