// The resource pack: one binary file of named entries, each stored plain,
// compressed, encrypted or both. ResourceFile opens a pack and hands out an
// entry's plain content by name, or collects entries and writes a new pack.
//
// File layout (integers are int32 little-endian, no padding):
//   header (the object's header bytes, "DIDE" by default) | version | entry count
//   then per entry: name length | name | content length | compress flag |
//   encrypt flag | content
// Stored content: compressed with zlib (level 6) when the compress flag is
// non-zero, then encrypted with the pack's key when the encrypt flag is.
//
// A pack is outside input: every length is checked against the bytes left in
// the file before anything is allocated, and a damaged file fails with an
// error (FormatError, InvalidPackHeader, or the decoder's error).
#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dazuz/data.h"
#include "dazuz/errors.h"

namespace dazuz::packfile {

// Raised, without a message, when the pack's header, version or entry count is wrong.
using dazuz::InvalidPackHeader;

// Format versions; changes only with a format change that breaks compatibility.
struct ResourceFileVersion {
  static constexpr int v1 = 1;
};

// How load treats the entries: plain integers, compared as such.
struct LoadPolicy {
  // Every entry decrypted and decompressed into memory at load.
  static constexpr int LOAD_ALL = 1;
  // Only names and where the contents lie; each decoded when asked for.
  static constexpr int LOAD_INDEX = 2;
};

// (compress flag, encrypt flag) as stored in the file; non-zero means set.
using ContentState = std::pair<std::int32_t, std::int32_t>;

// One entry in memory (internal). Always holds the plain content.
struct ResourceFileItem {
  std::string name;
  std::string content;
  std::int32_t compress;
  std::int32_t encrypt;

  ResourceFileItem(std::string name, std::string content, std::int32_t compress,
                   std::int32_t encrypt)
      : name(std::move(name)), content(std::move(content)), compress(compress), encrypt(encrypt) {}
};

// A pack file open for binary reading. Reads past the end fail with
// FormatError instead of coming back short.
class PackFile {
 public:
  // FileNotFound (with the path) when the file does not exist, OSError for
  // any other failure to open it, and an OSError naming the path for
  // anything there that is not a regular file (a named pipe is refused at
  // once, not waited on).
  explicit PackFile(const std::string& path);
  ~PackFile();
  PackFile(const PackFile&) = delete;
  PackFile& operator=(const PackFile&) = delete;

  const std::string& path() const { return path_; }
  std::int64_t tell() const { return pos_; }
  std::int64_t remaining() const { return size_ - pos_; }
  void seek(std::int64_t offset);
  // Exactly n bytes; `what` names the field in the error message.
  std::string read(std::int64_t n, const char* what);
  // read into out, which has room for n bytes.
  void read_into(char* out, std::int64_t n, const char* what);
  std::int32_t read_int32(const char* what);
  void skip(std::int64_t n, const char* what);

 private:
  std::string path_;
  std::FILE* f_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t pos_ = 0;
};

// Where an entry known only from the index lies. Each entry keeps the file it
// was read from, so a later load of another pack never makes get read it from
// the wrong file.
struct IndexEntry {
  std::int32_t content_length;
  ContentState content_state;
  std::int64_t offset;
  std::shared_ptr<PackFile> file;
};

// A map that keeps the order in which each key was first inserted; storing
// under a present key replaces the value in place. Pointers from find stay
// valid until the next insertion.
template <class V>
class OrderedMap {
 public:
  using value_type = std::pair<std::string, V>;

  V* find(const std::string& key) {
    auto it = pos_.find(key);
    return it == pos_.end() ? nullptr : &entries_[it->second].second;
  }
  const V* find(const std::string& key) const { return const_cast<OrderedMap*>(this)->find(key); }
  bool contains(const std::string& key) const { return pos_.count(key) != 0; }
  void insert_or_assign(const std::string& key, V value) {
    if (V* v = find(key)) {
      *v = std::move(value);
      return;
    }
    pos_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
  }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
  }

 private:
  std::vector<value_type> entries_;
  std::unordered_map<std::string, std::size_t> pos_;
};

class ResourceFile {
 public:
  // A new, empty pack object; nothing is read or tested. The key is the pass
  // phrase handed unchanged to dazuz::data's encrypt and decrypt.
  explicit ResourceFile(std::string key, std::string header = "DIDE",
                        int version = ResourceFileVersion::v1);

  std::string key;
  std::string header;
  std::size_t header_length;
  int version;
  // Items added, or loaded under LOAD_ALL.
  OrderedMap<ResourceFileItem> files;
  int load_policy = LoadPolicy::LOAD_ALL;
  // Entries loaded under LOAD_INDEX.
  OrderedMap<IndexEntry> index;
  // The pack file opened by the last load; empty before the first.
  std::shared_ptr<PackFile> fileno;
  // The most that the entries of one pack may decode to under LOAD_ALL, all
  // together: the game's own pack is a few megabytes, and a pack that expands
  // past this is refused as soon as the decoding passes it, not after it has
  // taken the machine's memory. Tests lower it.
  std::size_t max_decoded_total = default_max_decoded_total;
  static constexpr std::size_t default_max_decoded_total = std::size_t{512} << 20;
  // The most that one compressed entry may decompress to, under either
  // policy; past it the entry is refused. Tests lower it.
  std::size_t max_decoded_entry = data::max_decompressed_size;

  // Reads a pack (its name resolved by _respath), adding its entries to those
  // already held. An unknown policy is an InvalidValue, before the policy is
  // set or the file opened. Then: the open error; InvalidPackHeader for a
  // wrong header or version or an entry count below 1; FormatError for a file
  // that ends early or holds a negative length, or (under LOAD_ALL) whose
  // entries decode to more than max_decoded_total; the decoders' errors for a
  // damaged entry or a wrong key, a CompressionError for an entry past
  // max_decoded_entry; MemoryError when memory runs out. A pack past either
  // bound keeps nothing; otherwise entries decoded before the failure stay.
  // Every message names the pack's file, and the entry (its name, else its
  // number) where the failure lies in one.
  void load(const std::string& filename, int policy = LoadPolicy::LOAD_ALL);
  // Decodes one entry from f, at offset `teller` when it is 0 or more,
  // otherwise at the current position.
  ResourceFileItem _resolve_filedata(PackFile& f, const std::string& name,
                                     std::int32_t content_length, ContentState content_state,
                                     std::int64_t teller = -1);
  // Writes every item of files in order (name resolved by _respath). A length
  // beyond the int32 range is a FormatError and stops the save there.
  void save(const std::string& filename) const;
  // The file at path `name` (relative to the working folder), stored under
  // internalname or else the path as given. FileNotFound (no message) when
  // nothing exists there.
  void add_file(const std::string& name, std::int32_t compress = 1, std::int32_t encrypt = 1,
                const std::optional<std::string>& internalname = std::nullopt);
  void add_memory(const std::string& name, std::string content, std::int32_t compress = 1,
                  std::int32_t encrypt = 1);

  // The plain content. MissingKey for an absent name; under LOAD_INDEX the
  // decoding errors too, naming the file and the entry. Nothing when load_policy is neither constant.
  std::optional<std::string> get(const std::string& name);
  // The content as a base-10 integer (surrounding white space, a sign and
  // single underscores between digits allowed); anything else, or a value
  // beyond 64 bits, is an InvalidValue.
  std::optional<long long> get_int(const std::string& name);
  // "true"/"1" or "false"/"0" (any case, surrounding white space allowed);
  // anything else is an InvalidValue.
  std::optional<bool> get_boolean(const std::string& name);
  // The content as text (UTF-8).
  std::optional<std::string> get_string(const std::string& name);
  // Whether the name is held; false when load_policy is neither constant.
  bool exist(const std::string& name) const;
  // The names held, in order; empty when load_policy is neither constant.
  std::vector<std::string> list() const;
  // filename joined to the working folder (asked anew each call); an
  // absolute filename comes back unchanged.
  std::string _respath(const std::string& filename = ".") const;

 private:
  // The first damaged entry the count met (its number from 0, -1 for none)
  // and its error.
  struct Damage {
    std::int32_t entry = -1;
    std::exception_ptr error;
  };
  // Under LOAD_ALL, before anything is kept: what the entries decode to,
  // counted a bounded piece at a time, so that a pack with an entry past
  // max_decoded_entry, or whose entries pass max_decoded_total, is refused at
  // that entry holding nothing. A damaged entry ends the count: the loading
  // proper keeps the entries before it, then raises its error without
  // reading it again. Leaves f where it found it.
  Damage check_decoded_total(PackFile& f, std::int32_t amount_of_files);
};

}  // namespace dazuz::packfile

namespace dazuz {

// The process-wide pack, held by reference shared with the registrant.
// Registering copies and loads nothing; an empty reference is refused with an
// InvalidArgument and the registered pack stays as it was.
void set_global_resource_file(std::shared_ptr<packfile::ResourceFile> file);
// The registered pack, or empty while none has been registered.
std::shared_ptr<packfile::ResourceFile> get_global_resource_file();
// Forgets the registered pack (for tests that must restore the state).
void reset_global_resource_file();

}  // namespace dazuz
