/*
 * Reads and writes resource packs, with ResourceFile driving PackFile. PackFile wraps a regular
 * file and keeps its own position, so every read is checked against the bytes left. load checks
 * the header first. Under LOAD_ALL it then runs check_decoded_total, which sizes every entry a
 * piece at a time and rewinds, and then decodes the entries into files. Under LOAD_INDEX it
 * records each entry's offset and its PackFile in index, and get decodes an entry through
 * _resolve_filedata when it is asked for. Failures inside a pack pass through naming, which puts
 * the pack and the entry in front of the message, and save writes files back out.
 */
#include "dazuz/packfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <exception>
#include <filesystem>
#include <new>
#include <tuple>

#include "dazuz/data.h"

namespace dazuz::packfile {
namespace {

// Little-endian: b[0] is the lowest byte, so the bytes 01 02 00 00 give 0x0201, which is 513. The
// loop shifts in b[3] first.
std::int32_t get_int32(const char* b) {
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(b[i]);
  return static_cast<std::int32_t>(u);
}

// Appends the four bytes low byte first, the inverse of get_int32.
void put_int32(std::string& out, std::int32_t v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// Lengths and the entry count are stored as int32, so anything above INT32_MAX fails here instead
// of wrapping.
std::int32_t checked_length(std::size_t n, const char* what) {
  if (n > static_cast<std::size_t>(INT32_MAX))
    throw FormatError(std::string(what) + " is too long for a pack (" + std::to_string(n) +
                      " bytes)");
  return static_cast<std::int32_t>(n);
}

// Deleter that lets unique_ptr close a stdio file on every exit path, a throw included.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Trims the same white space from both ends; a string of only white space gives an empty one.
std::string strip(const std::string& s) {
  const char* ws = " \t\n\r\v\f";
  auto b = s.find_first_not_of(ws);
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// "the sound pack <path>" and, where there is one, the entry: the start of
// every message of a failure that lies in a pack.
std::string where(const std::string& path, const std::string& entry = "") {
  return "the pack " + path + (entry.empty() ? "" : ", " + entry) + ": ";
}

std::string entry_named(const std::string& name) { return "entry '" + name + "'"; }

// Only the label for the refusal message; the constructor handles folders and regular files before
// this is reached.
const char* kind_of(mode_t mode) {
  return S_ISFIFO(mode) ? "a named pipe" : S_ISCHR(mode) || S_ISBLK(mode) ? "a device" : "a special file";
}

// Runs step, its failures said again with `place` (from where()) in front,
// each of the same kind; running out of memory becomes a MemoryError.
template <class F>
auto naming(const std::string& place, F step) {
  // Only these four kinds are reworded; any other exception, such as an OSError, passes through
  // with its message unchanged.
  try {
    return step();
  } catch (const std::bad_alloc&) {
    throw MemoryError(place + "out of memory: the computer could not give the game the memory this needs");
  } catch (const CompressionError& e) {
    throw CompressionError(place + e.what());
  } catch (const FormatError& e) {
    throw FormatError(place + e.what());
  } catch (const InvalidArgument& e) {
    throw InvalidArgument(place + e.what());
  }
}

}  // namespace

// ---- PackFile ----

PackFile::PackFile(const std::string& path) : path_(path) {
  // Without O_NONBLOCK, opening a named pipe waits for a writer, for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // A missing file becomes FileNotFound through throw_errno_error.
  if (fd < 0) throw_errno_error(errno, path);
  struct stat st {};
  int err = 0;
  // fstat works on the open descriptor, not on the path, so the checks concern the file that was
  // actually opened.
  if (fstat(fd, &st) != 0) {
    err = errno;
  } else if (S_ISDIR(st.st_mode)) {
    // A folder opens for reading here but reads nothing: say so at once.
    err = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    // Only a file has a size to check the lengths against.
    ::close(fd);
    throw OSError(where(path) + "not a regular file but " + kind_of(st.st_mode) + ": refused");
  } else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || !(f_ = fdopen(fd, "rb"))) {
    err = errno;
  }
  // Every failure after open closes fd here, since no FILE owns it yet.
  if (err != 0) {
    ::close(fd);
    throw_errno_error(err, path);
  }
  // The size is taken once; remaining() and seek bound every later move by it.
  size_ = static_cast<std::int64_t>(st.st_size);
}

PackFile::~PackFile() {
  if (f_) std::fclose(f_);
}

// Offsets from 0 up to and including the size are accepted, the size being the end; pos_ changes
// only after fseeko succeeds.
void PackFile::seek(std::int64_t offset) {
  if (offset < 0 || offset > size_ || fseeko(f_, static_cast<off_t>(offset), SEEK_SET) != 0)
    throw FormatError("cannot move to offset " + std::to_string(offset) + " in " + path_);
  pos_ = offset;
}

// The length is checked before the string is allocated, so a damaged length of, say, 1e9 in a
// 100-byte file fails without asking for a gigabyte.
std::string PackFile::read(std::int64_t n, const char* what) {
  if (n < 0) throw FormatError(std::string("negative length of ") + what + " in " + path_);
  if (n > remaining()) throw FormatError(path_ + " ends inside " + what);
  std::string out(static_cast<std::size_t>(n), '\0');
  read_into(out.data(), n, what);
  return out;
}

void PackFile::read_into(char* out, std::int64_t n, const char* what) {
  if (n < 0) throw FormatError(std::string("negative length of ") + what + " in " + path_);
  if (n > remaining()) throw FormatError(path_ + " ends inside " + what);
  // A zero length reads nothing; pos_ moves by the bytes actually got, so it stays accurate even
  // when a short read throws.
  std::size_t got = n ? std::fread(out, 1, static_cast<std::size_t>(n), f_) : 0;
  pos_ += static_cast<std::int64_t>(got);
  if (got != static_cast<std::size_t>(n)) throw FormatError(path_ + " ends inside " + what);
}

std::int32_t PackFile::read_int32(const char* what) {
  return get_int32(read(4, what).data());
}

// Moves through seek, so the stdio position and pos_ stay together.
void PackFile::skip(std::int64_t n, const char* what) {
  if (n < 0) throw FormatError(std::string("negative length of ") + what + " in " + path_);
  if (n > remaining()) throw FormatError(path_ + " ends inside " + what);
  seek(pos_ + n);
}

// ---- ResourceFile ----

ResourceFile::ResourceFile(std::string key, std::string header, int version)
    : key(std::move(key)),
      header(std::move(header)),
      header_length(this->header.size()),
      version(version) {}

void ResourceFile::load(const std::string& filename, int policy) {
  // Any other policy would read the next entry's fields from content bytes.
  if (policy != LoadPolicy::LOAD_ALL && policy != LoadPolicy::LOAD_INDEX)
    throw InvalidValue("unknown load policy " + std::to_string(policy));
  load_policy = policy;
  // Each load opens a new PackFile and replaces fileno; entries already held stay, and an entry
  // with the same name is overwritten in place.
  auto f = std::make_shared<PackFile>(_respath(filename));
  fileno = f;
  const std::string& path = f->path();

  // Header, version and count are read in one naming step, so an early end names the pack but no
  // entry.
  const auto [test_header, test_version, amount_of_files] = naming(where(path), [&] {
    std::string h = f->read(static_cast<std::int64_t>(header_length), "the header");
    const std::int32_t v = f->read_int32("the version");
    const std::int32_t n = f->read_int32("the entry count");
    return std::tuple{std::move(h), v, n};
  });
  // A count of zero or less is refused along with the header, so every accepted pack has at least
  // one entry.
  if (test_header != header || test_version != version || amount_of_files <= 0)
    throw InvalidPackHeader(where(path) + "not a pack of this kind (its header, version or entry count is wrong)");

  // The sizing pass leaves f back at the first entry. Under LOAD_INDEX, damage keeps entry -1,
  // which matches no i.
  const Damage damage = policy == LoadPolicy::LOAD_ALL ? check_decoded_total(*f, amount_of_files) : Damage{};
  // A name that appears twice keeps its first position and takes the later entry's content.
  for (std::int32_t i = 0; i < amount_of_files; ++i) {
    std::string name;
    // The name is not known yet, so a failure here is named by its number counted from 1.
    naming(where(path, "entry number " + std::to_string(i + 1)), [&] {
      name = f->read(f->read_int32("an entry's name length"), "an entry's name");
    });
    naming(where(path, entry_named(name)), [&] {
      const std::int32_t content_length = f->read_int32("an entry's content length");
      // The two flags are one 8-byte field: compress, then encrypt.
      const std::string flags = f->read(8, "an entry's flags");
      const ContentState content_state{get_int32(flags.data()), get_int32(flags.data() + 4)};
      if (policy == LoadPolicy::LOAD_ALL) {
        // The count met this content's damage already, without holding it.
        if (i == damage.entry) std::rethrow_exception(damage.error);
        // check_decoded_total has kept the whole within its bound.
        files.insert_or_assign(name, _resolve_filedata(*f, name, content_length, content_state));
      } else {
        // The offset is the start of the content, taken before skipping it, so _resolve_filedata
        // can seek straight back to it.
        const std::int64_t offset = f->tell();
        f->skip(content_length, "an entry's content");
        index.insert_or_assign(name, IndexEntry{content_length, content_state, offset, f});
      }
    });
  }
}

namespace {

constexpr std::int32_t kIvSize = 16;
// The most of an entry's content the count holds at once.
constexpr std::int64_t kCountPiece = std::int64_t{1} << 20;

// What the entry whose content is next in f decodes to (a compressed one no
// more than `ceiling`), found without holding it: the stored length says it
// for an entry that is not compressed, and a compressed one is read,
// decrypted and inflated a piece at a time. Leaves f after the content. The
// errors are those of decoding the whole entry.
std::size_t decoded_size(PackFile& f, const std::string& key, std::int32_t content_length,
                         ContentState content_state, std::size_t ceiling) {
  const std::int64_t start = f.tell();
  // Skipping the whole content first proves that it lies inside the file before any of it is read.
  f.skip(content_length, "an entry's content");
  const bool encrypted = content_state.second != 0;
  // Too short to hold its vector: decrypt says so.
  if (encrypted && content_length < kIvSize)
    data::decrypt(std::string(static_cast<std::size_t>(content_length), '\0'), key);
  // When the content is not compressed, the decoded size is the stored length less the vector: 48
  // stored encrypted bytes give 32. f already sits after the content.
  if (content_state.first == 0) return static_cast<std::size_t>(content_length - (encrypted ? kIvSize : 0));

  // Compressed content is read again from its start and streamed through a counter built with
  // ceiling; passing that ceiling ends in data::SizeLimitExceeded, which check_decoded_total
  // catches.
  f.seek(start);
  data::DecompressedSizeCounter counter(ceiling);
  // A piece of ciphertext decrypts behind the 16 stored bytes before it,
  // which are its vector.
  std::string piece = encrypted ? f.read(kIvSize, "an entry's content") : std::string();
  // behind is 16 for encrypted content and 0 otherwise; each piece is those bytes followed by up
  // to 1 MiB of new content.
  const std::size_t behind = piece.size();
  std::int64_t left = content_length - static_cast<std::int64_t>(behind);
  bool ended = false;
  while (!ended && left > 0) {
    const std::int64_t n = std::min(left, kCountPiece);
    piece.resize(behind + static_cast<std::size_t>(n));
    f.read_into(piece.data() + behind, n, "an entry's content");
    left -= n;
    // When feed returns true, the loop ends early and leaves the rest of the content unread.
    ended = counter.feed(encrypted ? data::decrypt(piece, key) : piece);
    // Dropping the first n bytes keeps the last `behind` bytes of this piece as the front of the
    // next one; for content that is not encrypted the piece empties.
    piece.erase(0, static_cast<std::size_t>(n));
  }
  // Skips whatever the loop left unread, so f ends after the content whether or not feed ended
  // early.
  f.skip(left, "an entry's content");
  return counter.total();
}

}  // namespace

// Reads the same fields as load, in the same order, and adds each entry's decoded size to decoded;
// no content is kept.
ResourceFile::Damage ResourceFile::check_decoded_total(PackFile& f, std::int32_t amount_of_files) {
  const std::int64_t start = f.tell();
  std::size_t decoded = 0;
  Damage damage;
  for (std::int32_t i = 0; i < amount_of_files; ++i) {
    std::string name;
    std::size_t size = 0;
    // Example: with a 512 MiB total and 510 MiB counted, left is 2 MiB and becomes this entry's
    // ceiling whenever the per-entry bound is larger.
    const std::size_t left = max_decoded_total - decoded;
    bool past_the_total = false;
    try {
      name = f.read(f.read_int32("an entry's name length"), "an entry's name");
      const std::int32_t content_length = f.read_int32("an entry's content length");
      const std::string flags = f.read(8, "an entry's flags");
      size = decoded_size(f, key, content_length, {get_int32(flags.data()), get_int32(flags.data() + 4)},
                          std::min(left, max_decoded_entry));
    } catch (const data::SizeLimitExceeded&) {
      // Past the entry's own ceiling, or past what is left of the whole.
      if (left >= max_decoded_entry)
        throw CompressionError(where(f.path(), entry_named(name)) + "the entry decodes to more than " +
                               std::to_string(max_decoded_entry >> 20) + " MiB, far more than any sound: refused");
      // left was the smaller ceiling, so it was the whole, not the entry, that passed its bound;
      // the FormatError below reports it.
      past_the_total = true;
    } catch (const std::bad_alloc&) {
      // Running out of memory is not recorded as damage; it leaves the count at once.
      throw;
    } catch (const std::exception&) {
      // A damaged entry ends the count; the loading proper keeps the entries
      // before it, then says what is wrong.
      damage = Damage{i, std::current_exception()};
      break;
    }
    // size > left catches entries that are not compressed, whose stored length is never held to
    // the ceiling: 3 MiB of such content with 2 MiB left is refused.
    if (past_the_total || size > left)
      throw FormatError(where(f.path(), entry_named(name)) + "the entries decode to more than " +
                        std::to_string(max_decoded_total >> 20) + " MiB, far more than any sound pack: refused");
    decoded += size;
  }
  // Back to the first entry for the loading proper. A recorded damage is rethrown there inside
  // naming, which adds the pack and the entry to the message for the kinds it rewords.
  f.seek(start);
  return damage;
}

// Decrypts before decompressing, the reverse of save's compress-then-encrypt order, with
// decompression bounded by max_decoded_entry. The item keeps the flags so that a later save
// encodes it the same way.
ResourceFileItem ResourceFile::_resolve_filedata(PackFile& f, const std::string& name,
                                                 std::int32_t content_length,
                                                 ContentState content_state, std::int64_t teller) {
  if (teller >= 0) f.seek(teller);
  std::string content = f.read(content_length, "an entry's content");
  if (content_state.second != 0) content = data::decrypt(content, key);
  if (content_state.first != 0) content = data::decompress(content, data::ZLIB, max_decoded_entry);
  return ResourceFileItem(name, std::move(content), content_state.first, content_state.second);
}

// Each item is encoded anew from its plain content and written in the order of files, after one
// block holding header, version and count.
void ResourceFile::save(const std::string& filename) const {
  const std::string path = _respath(filename);
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
  if (!out) throw_errno_error(errno, path);
  auto write = [&](const std::string& bytes) {
    // Empty content writes nothing, so fwrite's zero return is not taken for a failure.
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size())
      throw_errno_error(errno, path);
  };

  std::string block = header;
  put_int32(block, version);
  put_int32(block, checked_length(files.size(), "the entry count"));
  write(block);
  for (const auto& [name, item] : files) {
    std::string stored = item.content;
    if (item.compress != 0) stored = data::compress(stored);
    if (item.encrypt != 0) stored = data::encrypt(stored, key);
    block.clear();
    put_int32(block, checked_length(name.size(), "an entry's name"));
    block += name;
    put_int32(block, checked_length(stored.size(), "an entry's content"));
    put_int32(block, item.compress);
    put_int32(block, item.encrypt);
    write(block);
    write(stored);
  }
  // fflush and then fclose on the released pointer, so a failure to write out buffered bytes or to
  // close is reported, and unique_ptr does not close the file a second time.
  if (std::fflush(out.get()) != 0) throw_errno_error(errno, path);
  if (std::fclose(out.release()) != 0) throw_errno_error(errno, path);
}

// The whole file is read into memory in 64 KiB blocks and stored plain; compress and encrypt only
// set the flags that save applies.
void ResourceFile::add_file(const std::string& name, std::int32_t compress, std::int32_t encrypt,
                            const std::optional<std::string>& internalname) {
  std::error_code ec;
  // The error_code form keeps exists from throwing; a path whose state cannot be told counts as
  // absent.
  if (!std::filesystem::exists(name, ec)) throw FileNotFound();
  std::unique_ptr<std::FILE, FileCloser> in(std::fopen(name.c_str(), "rb"));
  if (!in) throw_errno_error(errno, name);
  std::string content;
  char buf[65536];
  std::size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, in.get())) > 0) content.append(buf, got);
  // ferror after the loop tells a read error apart from the end of the file.
  if (std::ferror(in.get())) throw_errno_error(errno, name);
  const std::string& entry = internalname ? *internalname : name;
  files.insert_or_assign(entry, ResourceFileItem(entry, std::move(content), compress, encrypt));
}

void ResourceFile::add_memory(const std::string& name, std::string content, std::int32_t compress,
                              std::int32_t encrypt) {
  files.insert_or_assign(name, ResourceFileItem(name, std::move(content), compress, encrypt));
}

// Under LOAD_ALL, get returns a copy of the held content. Under LOAD_INDEX, the entry is read and
// decoded from its own file on every call, with nothing cached, and items in files are not
// searched.
std::optional<std::string> ResourceFile::get(const std::string& name) {
  if (load_policy == LoadPolicy::LOAD_ALL) {
    const ResourceFileItem* item = files.find(name);
    if (!item) throw MissingKey(name);
    return item->content;
  }
  if (load_policy == LoadPolicy::LOAD_INDEX) {
    const IndexEntry* e = index.find(name);
    if (!e) throw MissingKey(name);
    return naming(where(e->file->path(), entry_named(name)), [&] {
      return _resolve_filedata(*e->file, name, e->content_length, e->content_state, e->offset).content;
    });
  }
  return std::nullopt;
}

std::optional<long long> ResourceFile::get_int(const std::string& name) {
  std::optional<std::string> content = get(name);
  if (!content) return std::nullopt;
  const std::string s = strip(*content);
  auto invalid = [&] {
    // The message quotes the content as given, before stripping.
    return InvalidValue("invalid literal for int() with base 10: '" + *content + "'");
  };
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // A lone sign, or content that is empty after stripping, has no digits.
  if (i == s.size()) throw invalid();
  // Accumulate negatively so the smallest value fits.
  long long value = 0;
  bool digit_before = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    // An underscore must follow a digit and come before one: "1_000" passes, while "_1", "1__0"
    // and "1_" fail.
    if (c == '_') {
      if (!digit_before || i + 1 == s.size() || !std::isdigit(static_cast<unsigned char>(s[i + 1])))
        throw invalid();
      digit_before = false;
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(c))) throw invalid();
    const int d = c - '0';
    // Example: "-9223372036854775808" reaches -922337203685477580 before its last digit, and
    // (LLONG_MIN + 8) / 10 is that same number, so the check passes and the value becomes
    // LLONG_MIN. The negative sign keeps it; without the sign, the same digits fail at the check
    // below.
    if (value < (LLONG_MIN + d) / 10) throw InvalidValue("integer out of range in " + name);
    value = value * 10 - d;
    digit_before = true;
  }
  if (!negative) {
    if (value == LLONG_MIN) throw InvalidValue("integer out of range in " + name);
    value = -value;
  }
  return value;
}

std::optional<bool> ResourceFile::get_boolean(const std::string& name) {
  std::optional<std::string> content = get(name);
  if (!content) return std::nullopt;
  std::string s = strip(*content);
  // Comparing after trimming and lowering makes " TRUE " give true; the error still quotes the
  // original content.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (s == "true" || s == "1") return true;
  if (s == "false" || s == "0") return false;
  throw InvalidValue("not a truth value: '" + *content + "'");
}

std::optional<std::string> ResourceFile::get_string(const std::string& name) { return get(name); }

// Looks only in the map of the current policy.
bool ResourceFile::exist(const std::string& name) const {
  if (load_policy == LoadPolicy::LOAD_ALL) return files.contains(name);
  if (load_policy == LoadPolicy::LOAD_INDEX) return index.contains(name);
  return false;
}

std::vector<std::string> ResourceFile::list() const {
  if (load_policy == LoadPolicy::LOAD_ALL) return files.keys();
  if (load_policy == LoadPolicy::LOAD_INDEX) return index.keys();
  return {};
}

// Joined with filesystem's operator/, so an absolute filename replaces the working folder.
std::string ResourceFile::_respath(const std::string& filename) const {
  // No bundle folder in this build: always the working folder.
  return (std::filesystem::current_path() / filename).string();
}

}  // namespace dazuz::packfile

namespace dazuz {
namespace {
// The process-wide pack (a constant-initialised empty pointer at start).
std::shared_ptr<packfile::ResourceFile> _resource_file;
}  // namespace

void set_global_resource_file(std::shared_ptr<packfile::ResourceFile> file) {
  if (!file) throw InvalidArgument("\"file\" must be an instance of \"dazuz.ResourceFile\".");
  _resource_file = std::move(file);
}

// Hands out a share of the pointer, which keeps the pack alive for as long as the caller holds it.
std::shared_ptr<packfile::ResourceFile> get_global_resource_file() { return _resource_file; }

void reset_global_resource_file() { _resource_file.reset(); }

}  // namespace dazuz
