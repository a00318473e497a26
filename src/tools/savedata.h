// The save-data store: a map from text keys to values (whole numbers, texts
// or no value), kept in memory in first-insertion order and written whole to
// one file, enciphered with tools::encrypt when the store has a key text.
// The file holds the map in the pickle format, protocol 4, and nothing else.
//
// The game makes one store with the save file's path and
// platform::settings::save_key(); the store itself only takes a key text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "dazuz/errors.h"

namespace tools {

// The save file's bytes do not make a map (damaged file, wrong key text).
class DeserialisationError : public dazuz::FormatError {
 public:
  explicit DeserialisationError(const std::string& what) : dazuz::FormatError(what) {}
};

// nullptr stands for "no value" (stored as pickle's None). The game stores
// whole numbers and texts; truth values and floating-point numbers are what
// another program's pickler may have put in a save: they are read, kept and
// written back as they came (pickle's NEWTRUE/NEWFALSE and BINFLOAT).
using savevalue = std::variant<std::nullptr_t, long long, std::string, bool, double>;

// Text keys to values in first-insertion order; replacing a value keeps the
// key's place.
class savemap {
 public:
  using entry = std::pair<std::string, savevalue>;

  const savevalue* find(const std::string& key) const;
  void set(const std::string& key, savevalue value);
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::vector<entry>& entries() const { return entries_; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  friend bool operator==(const savemap& a, const savemap& b) { return a.entries_ == b.entries_; }

 private:
  std::vector<entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

class savedata {
 public:
  // A save file is a few hundred bytes; a larger one than this is damaged
  // (and is never read into memory).
  static constexpr std::size_t max_file_size = std::size_t{16} << 20;

  explicit savedata(std::string filename, std::string encrkey = "");

  // The save file's path, and the key text ("" writes and reads it plain).
  std::string fn;
  std::string key;
  savemap dic;

  bool exists(const std::string& what) const;
  void add(const std::string& item, savevalue value);
  // The value stored under item, no value when the key is absent.
  std::optional<savevalue> get(const std::string& item) const;
  // Writes the whole map. The new file is written to fn + ".tmp", flushed to
  // disk and renamed over fn, holding a lock on fn's folder meanwhile, so that
  // saves of one file from several processes take turns (the last one wins,
  // whole). A failure (an OSError) leaves the old file as it was and no
  // temporary file behind; a process killed part-way leaves at most that one
  // temporary file, which the next save replaces and load never reads.
  void save() const;
  // "" when there is nothing at fn (the map is kept); otherwise no value, the
  // map replaced by the file's. Whatever check_file refuses, and a file that
  // cannot be read (OSError) or does not deserialise (DeserialisationError),
  // fails the load and keeps the map.
  std::optional<std::string> load();
  // Nothing at fn, or a regular file of at most max_file_size bytes: fine.
  // Anything else at fn (a folder, say) is an OSError naming it; a larger file
  // is a DeserialisationError. Reads nothing.
  void check_file() const;
};

// The pickle (protocol 4) bytes of the map, as the store writes them.
std::string pickle_map(const savemap& map);
// The map in pickle bytes; anything else is a DeserialisationError.
savemap unpickle_map(std::string_view bytes);

}  // namespace tools
