// The save-data reader on a plain save file.
#include "save_reader.h"

std::vector<std::string> fuzz_seeds() { return fuzz::save_seeds(""); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::read_save(fuzz::bytes(data, size), "");
  return 0;
}
