// The save-data store's load on fuzzed file bytes, with or without a key: a
// map read is written and read again unchanged; anything else is the one
// deserialisation error and leaves the store's map as it was.
#pragma once

#include "fuzz.h"
#include "tools/data.h"
#include "tools/savedata.h"

namespace fuzz {

inline constexpr const char* kSaveKey = "fuzz save key";

inline std::vector<std::string> save_seeds(const std::string& key) {
  std::vector<std::string> seeds;
  tools::savemap empty;
  tools::savemap prefs;
  prefs.set("name", std::string("Ada"));
  prefs.set("motdhash", std::string());
  prefs.set("coins", 250LL);
  prefs.set("speed", -3LL);
  prefs.set("big", 2147483648LL);
  prefs.set("nothing", nullptr);
  prefs.set("long", std::string(300, 'l'));
  prefs.set("again", std::string());
  for (const auto* map : {&empty, &prefs}) {
    const std::string plain = tools::pickle_map(*map);
    seeds.push_back(key.empty() ? plain : tools::encrypt(plain, key));
  }
  return seeds;
}

inline void read_save(std::string_view file_bytes, const std::string& key) {
  MemFile file(file_bytes);
  tools::savedata store(file.path(), key);
  store.add("kept", 1LL);
  try {
    store.load();
  } catch (const tools::DeserialisationError&) {
    require(store.dic.size() == 1 && store.exists("kept"), "a failed load keeps the map");
    return;
  }
  require(tools::unpickle_map(tools::pickle_map(store.dic)) == store.dic, "a map read is written and read back");
}

}  // namespace fuzz
