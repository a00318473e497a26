// The crafted sound packs of bench/pack-faults, made and loaded in separate
// runs so that the load's peak memory is its own.
//
//   pack_faults_app make KIND FILE   writes the pack of that kind to FILE
//   pack_faults_app load FILE        loads FILE with LOAD_ALL and prints one
//                                    line: milliseconds, peak resident MB
//                                    (VmHWM), and the outcome
//
// Kinds (every one but `legal` is refused; sizes are what the entries decode
// to, each entry's own ceiling being 256 MiB and the pack's total 512 MiB;
// the sparse files take no room on the disk):
//   ceiling          a legal entry of 255 MiB, then one of 1 GiB
//   ceiling-enc      the same, both entries compressed and encrypted
//   one-gib          one compressed entry of 1 GiB
//   stored-gib       one stored entry of 1 GiB (a sparse file)
//   promised-gib     a stored length of 1 GiB in a file of a few bytes
//   damaged-gib      a legal entry, then a compressed one of 1 GiB on disk
//                    that is no zlib stream (a sparse file)
//   total            three legal entries of 200 MiB
//   blocks-enc       one entry of 300 MiB compressed at level 0 (stored
//                    blocks, so 300 MiB on disk) and encrypted
//   legal            two compressed entries of 100 MiB each: loaded
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "dazuz/data.h"
#include "dazuz/packfile.h"

namespace {

constexpr const char* kKey = "bench pack faults key";
constexpr std::int64_t kMiB = 1 << 20;

std::string le32(std::int64_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
  return out;
}

std::string entry_head(const std::string& name, std::int64_t stored_length, int compress, int encrypt) {
  return le32(static_cast<std::int64_t>(name.size())) + name + le32(stored_length) + le32(compress) + le32(encrypt);
}

std::string entry(const std::string& name, const std::string& stored, int compress, int encrypt) {
  return entry_head(name, static_cast<std::int64_t>(stored.size()), compress, encrypt) + stored;
}

// The zlib stream of n zero bytes, compressed a piece at a time.
std::string zeros(std::int64_t n, int level = 9) {
  z_stream s{};
  if (deflateInit(&s, level) != Z_OK) throw std::runtime_error("deflateInit");
  static const std::string piece(kMiB, '\0');
  std::string out;
  char buf[1 << 16];
  int rc = Z_OK;
  do {
    const std::int64_t step = std::min<std::int64_t>(n, kMiB);
    n -= step;
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    s.avail_in = static_cast<uInt>(step);
    const int flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      s.next_out = reinterpret_cast<Bytef*>(buf);
      s.avail_out = sizeof buf;
      rc = deflate(&s, flush);
      out.append(buf, sizeof buf - s.avail_out);
    } while (s.avail_out == 0);
  } while (rc != Z_STREAM_END);
  deflateEnd(&s);
  return out;
}

std::string head(int count) { return "DIDE" + le32(1) + le32(count); }

void make(const std::string& kind, const std::string& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  const auto enc = [](const std::string& s) { return dazuz::data::encrypt(s, kKey); };
  if (kind == "ceiling") {
    out << head(2) << entry("legal.ogg", zeros(255 * kMiB), 1, 0) << entry("past.ogg", zeros(1024 * kMiB), 1, 0);
  } else if (kind == "ceiling-enc") {
    out << head(2) << entry("legal.ogg", enc(zeros(255 * kMiB)), 1, 1)
        << entry("past.ogg", enc(zeros(1024 * kMiB)), 1, 1);
  } else if (kind == "one-gib") {
    out << head(1) << entry("huge.ogg", zeros(1024 * kMiB), 1, 0);
  } else if (kind == "stored-gib" || kind == "damaged-gib") {
    const std::string fields = kind == "stored-gib" ? head(1) + entry_head("huge.wav", 1024 * kMiB, 0, 0)
                                                    : head(2) + entry("legal.ogg", zeros(kMiB), 1, 0) +
                                                          entry_head("junk.ogg", 1024 * kMiB, 1, 0);
    out << fields;
    out.close();
    // The content is a hole.
    if (truncate(file.c_str(), static_cast<off_t>(fields.size() + 1024 * kMiB)) != 0)
      throw std::runtime_error("truncate");
  } else if (kind == "promised-gib") {
    out << head(1) << entry_head("huge.wav", 1024 * kMiB, 0, 0) << "abc";
  } else if (kind == "total") {
    const std::string z = zeros(200 * kMiB);
    out << head(3) << entry("a.ogg", z, 1, 0) << entry("b.ogg", z, 1, 0) << entry("c.ogg", z, 1, 0);
  } else if (kind == "blocks-enc") {
    out << head(1) << entry("blocks.wav", enc(zeros(300 * kMiB, 0)), 1, 1);
  } else if (kind == "legal") {
    const std::string z = zeros(100 * kMiB);
    out << head(2) << entry("a.ogg", z, 1, 0) << entry("b.ogg", z, 1, 0);
  } else {
    throw std::runtime_error("unknown kind " + kind);
  }
  if (out.is_open()) {
    out.close();
    if (!out) throw std::runtime_error("cannot write " + file);
  }
}

long peak_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

int load(const std::string& file) {
  const auto start = std::chrono::steady_clock::now();
  std::string outcome;
  try {
    dazuz::packfile::ResourceFile pack(kKey);
    pack.load(file);
    outcome = "loaded " + std::to_string(pack.files.size()) + " entries";
  } catch (const std::exception& e) {
    outcome = std::string("refused: ") + e.what();
  }
  const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - start;
  std::printf("%8.0f ms %6.0f MB  %s\n", ms.count(), static_cast<double>(peak_kib()) * 1024 / 1e6, outcome.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "make" && argc == 4) {
      make(argv[2], argv[3]);
      return 0;
    }
    if (what == "load" && argc == 3) return load(argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "pack_faults_app: " << e.what() << "\n";
    return 1;
  }
  std::cerr << "usage: pack_faults_app make KIND FILE | load FILE\n";
  return 2;
}
