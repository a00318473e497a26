// The save-data reader on an enciphered save file, as the game keeps it.
#include "save_reader.h"

std::vector<std::string> fuzz_seeds() { return fuzz::save_seeds(fuzz::kSaveKey); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::read_save(fuzz::bytes(data, size), fuzz::kSaveKey);
  return 0;
}
