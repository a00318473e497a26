// Shared by the fuzz targets: each target file defines the libFuzzer entry
// point and the seeds it generates (well-formed inputs made by our own
// writers, so no sound file or pack is ever kept in the source tree).
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// The target's generated seeds, replayed with the saved corpus.
std::vector<std::string> fuzz_seeds();

namespace fuzz {

inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A whole reply of the server with the input as its body.
inline platform::http::response reply_with_body(const std::uint8_t* data, std::size_t size) {
  platform::http::response reply;
  reply.ok = true;
  reply.status = 200;
  reply.body = bytes(data, size);
  return reply;
}

// A property every input must keep; its failure is a finding.
inline void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz target property broken: %s\n", what);
  std::abort();
}

// Bytes in an anonymous in-memory file, reachable by a path, for readers
// that take a file name.
class MemFile {
 public:
  explicit MemFile(std::string_view content = {}) : fd_(::memfd_create("fuzz", MFD_CLOEXEC)) {
    if (fd_ < 0) throw std::runtime_error("memfd_create");
    path_ = "/proc/self/fd/" + std::to_string(fd_);
    for (std::size_t done = 0; done < content.size();) {
      const ssize_t n = ::write(fd_, content.data() + done, content.size() - done);
      if (n <= 0) throw std::runtime_error("write");
      done += static_cast<std::size_t>(n);
    }
  }
  ~MemFile() { ::close(fd_); }
  MemFile(const MemFile&) = delete;
  MemFile& operator=(const MemFile&) = delete;

  const std::string& path() const { return path_; }
  std::string read() const {
    std::string out;
    char buf[65536];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(fd_, buf, sizeof buf, at);
      if (n <= 0) return out;
      out.append(buf, static_cast<std::size_t>(n));
      at += n;
    }
  }

 private:
  int fd_;
  std::string path_;
};

}  // namespace fuzz
