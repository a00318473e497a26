// Replays inputs through one fuzz target without libFuzzer, with whatever
// compiler and sanitizers the build uses: the target's generated seeds, then
// every file of the folders (or the files) named.
//
//   fuzz_replay_<target> [FOLDER|FILE]...
//   fuzz_replay_<target> --write-seeds FOLDER   (the seeds as files, for libFuzzer)
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "fuzz.h"

namespace {

void run(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const std::vector<std::string> seeds = fuzz_seeds();
  if (argc == 3 && std::string(argv[1]) == "--write-seeds") {
    fs::create_directories(argv[2]);
    for (std::size_t k = 0; k < seeds.size(); ++k) {
      std::ofstream out(fs::path(argv[2]) / ("seed-" + std::to_string(k)), std::ios::binary);
      out.write(seeds[k].data(), static_cast<std::streamsize>(seeds[k].size()));
      if (!out) return 1;
    }
    return 0;
  }
  std::size_t count = 0;
  for (const std::string& seed : seeds) {
    run(seed);
    ++count;
  }
  for (int k = 1; k < argc; ++k) {
    std::vector<fs::path> files;
    if (fs::is_directory(argv[k])) {
      for (const auto& entry : fs::directory_iterator(argv[k]))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
    } else {
      files.emplace_back(argv[k]);
    }
    for (const auto& file : files) {
      std::cerr << "replaying " << file.string() << '\n';  // names the input a sanitizer report is about
      run(read_file(file));
      ++count;
    }
  }
  std::cout << count << " inputs replayed\n";
  return count > 0 ? 0 : 1;
}
