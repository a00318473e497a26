// bd-sounds: renders the sounds of the manifest as Ogg Vorbis files.
//
//   bd-sounds MANIFEST OUTDIR [--seed N] [--only NAME]...
//
// One file per entry, named by the entry, in OUTDIR (which must exist). The
// same seed always gives the same sounds. Any failure: one line on stderr
// and exit status 1.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "manifest.h"

int main(int argc, char** argv) {
  using namespace sounds;
  try {
    std::string manifest, outdir;
    std::uint64_t seed = kDefaultSeed;
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      if ((arg == "--seed" || arg == "--only") && i + 1 < argc) {
        const std::string value = argv[++i];
        if (arg == "--only") {
          only.insert(value);
        } else {
          std::size_t used = 0;
          seed = std::stoull(value, &used);
          if (used != value.size()) throw std::runtime_error("--seed takes a whole number");
        }
      } else if (!arg.empty() && arg[0] == '-') {
        throw std::runtime_error("unknown option " + arg);
      } else if (manifest.empty()) {
        manifest = arg;
      } else if (outdir.empty()) {
        outdir = arg;
      } else {
        throw std::runtime_error("too many arguments");
      }
    }
    if (outdir.empty()) throw std::runtime_error("usage: bd-sounds MANIFEST OUTDIR [--seed N] [--only NAME]...");
    if (!std::filesystem::is_directory(outdir)) throw std::runtime_error("no such folder " + outdir);
    const std::vector<Entry> entries = read_manifest(manifest);
    std::size_t made = 0;
    for (const Entry& e : entries) {
      if (!only.empty() && !only.count(e.name)) continue;
      const std::string bytes = encode(render(e, seed));
      const std::filesystem::path file = std::filesystem::path(outdir) / e.name;
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      out.close();
      if (!out) throw std::runtime_error("cannot write " + file.string());
      ++made;
    }
    if (made != (only.empty() ? entries.size() : only.size()))
      throw std::runtime_error("the manifest has no entry for some of the --only names");
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "bd-sounds: " << e.what() << '\n';
    return 1;
  }
}
