// The resource pack reader: the header and index, and every entry decoded
// (decrypted, decompressed), under both load policies.
#include "dazuz/data.h"
#include "dazuz/packfile.h"
#include "fuzz.h"

namespace {

using dazuz::packfile::LoadPolicy;
using dazuz::packfile::ResourceFile;

constexpr const char* kKey = "fuzz pack key";

}  // namespace

std::vector<std::string> fuzz_seeds() {
  std::vector<std::string> seeds;
  const std::string sound(3000, 'a');
  for (int compress : {0, 1})
    for (int encrypt : {0, 1}) {
      ResourceFile pack(kKey);
      pack.add_memory("one.ogg", sound.substr(0, 700), compress, encrypt);
      pack.add_memory("two.wav", "short", compress, encrypt);
      pack.add_memory("", "", compress, encrypt);
      fuzz::MemFile file;
      pack.save(file.path());
      seeds.push_back(file.read());
    }
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::MemFile file(fuzz::bytes(data, size));
  for (int policy : {LoadPolicy::LOAD_ALL, LoadPolicy::LOAD_INDEX}) {
    ResourceFile pack(kKey);
    try {
      pack.load(file.path(), policy);
      for (const std::string& name : pack.list())
        fuzz::require(pack.get(name)->size() <= dazuz::data::max_decompressed_size,
                      "an entry decodes to no more than the ceiling");
    } catch (const dazuz::Error&) {            // damaged pack, header, entry
    } catch (const dazuz::InvalidArgument&) {  // an encrypted entry shorter than its vector
    }
  }
  return 0;
}
