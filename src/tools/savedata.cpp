/*
 * Turns a savemap into protocol-4 pickle bytes and back, and writes those bytes to disk. Pickler
 * emits the bytes in one pass, in the framing and memo layout of a standard pickler. Unpickler
 * replays the opcodes on a small stack machine and checks every length and count against the bytes
 * present. savedata::save pickles dic, enciphers it when key is set, and hands the bytes to
 * replace_file. savedata::load runs check_file, reads and deciphers the file, and replaces dic
 * only once unpickling succeeds.
 */
#include "tools/savedata.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "tools/data.h"
#include "tools/dirfile.h"
#include "platform/utf8.h"

namespace tools {
namespace utf8 = platform::utf8;

// ---------------------------------------------------------------------------
// The map
// ---------------------------------------------------------------------------

const savevalue* savemap::find(const std::string& key) const {
  // The pointer points into entries_, so a later set that appends a key may reallocate the vector
  // and leave the pointer dangling.
  const auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void savemap::set(const std::string& key, savevalue value) {
  // A new key is indexed by entries_.size(), which is the position it is about to take. A
  // duplicate key leaves index_ as it is, and its value is replaced in place.
  const auto [it, inserted] = index_.try_emplace(key, entries_.size());
  if (inserted) entries_.emplace_back(key, std::move(value));
  else entries_[it->second].second = std::move(value);
}

// ---------------------------------------------------------------------------
// Writing: the opcodes, memo and frames a standard protocol-4 pickler writes
// ---------------------------------------------------------------------------

namespace {

namespace op {
// These are the pickle protocol's one-byte opcodes, written and read as raw chars.
constexpr char PROTO = '\x80', FRAME = '\x95', EMPTY_DICT = '}', MEMOIZE = '\x94', MARK = '(',
               SETITEM = 's', SETITEMS = 'u', SHORT_BINUNICODE = '\x8c', BINUNICODE = 'X',
               BINUNICODE8 = '\x8d', BININT1 = 'K', BININT2 = 'M', BININT = 'J', LONG1 = '\x8a',
               LONG4 = '\x8b', BINGET = 'h', LONG_BINGET = 'j', NONE = 'N', STOP = '.', NEWTRUE = '\x88',
               NEWFALSE = '\x89', BINFLOAT = 'G';
}

// A frame header is the FRAME opcode byte followed by an 8-byte little-endian payload length.
constexpr std::size_t frame_header_size = 9;
// A frame whose payload is shorter than this loses its header entirely.
constexpr std::size_t frame_size_min = 4;
// At the next boundary a frame is closed once its payload reaches 64 KiB. A text at least this
// long is written outside any frame.
constexpr std::size_t frame_size_target = 64 * 1024;
// Pairs go out in MARK … SETITEMS groups of at most this many.
constexpr std::size_t batch_size = 1000;

// This writes the low n bytes of v, least significant first; v = 0x1234, n = 2 gives 0x34 0x12.
void put_le(std::string& out, std::uint64_t v, int n) {
  for (int k = 0; k < n; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

// The nine header bytes of a frame are reserved as zeros when the frame opens, and are filled in
// or erased when it is committed.
class Pickler {
 public:
  std::string dump(const savemap& map) {
    out_.push_back(op::PROTO);
    out_.push_back('\x04');
    framing_ = true;
    boundary();
    write(op::EMPTY_DICT);
    // The dict takes memo slot 0, so the first text memoized gets slot 1.
    memoize();
    // A single pair is written with SETITEM and no MARK.
    if (map.size() == 1) {
      save_pair(map.entries().front());
      write(op::SETITEM);
    } else if (!map.empty()) {
      // 2500 entries give groups of 1000, 1000 and 500. Exactly 2000 give two full groups and then
      // an empty MARK SETITEMS.
      std::size_t i = 0;
      do {
        write(op::MARK);
        const std::size_t group_end = std::min(i + batch_size, map.size());
        const bool full = group_end - i == batch_size;
        for (; i < group_end; ++i) save_pair(map.entries()[i]);
        write(op::SETITEMS);
        // A full group is followed by another one, empty if need be.
        if (!full) break;
      } while (true);
    }
    write(op::STOP);
    // The last frame, which ends with STOP, is committed here; a payload under 4 bytes loses its
    // header.
    commit_frame();
    return std::move(out_);
  }

 private:
  void save_pair(const savemap::entry& e) {
    save_text(e.first);
    // std::visit picks the save_value overload that matches the variant's alternative.
    std::visit([this](const auto& v) { save_value(v); }, e.second);
  }

  void save_value(std::nullptr_t) {
    boundary();
    write(op::NONE);
  }

  void save_value(long long v) {
    boundary();
    std::string b;
    // 0..255 takes BININT1, 256..65535 takes BININT2, and other values in the signed 32-bit range
    // take BININT as four two's-complement bytes. Everything else is written as LONG1.
    if (v >= 0 && v <= 0xFF) {
      b = {op::BININT1};
      put_le(b, static_cast<std::uint64_t>(v), 1);
    } else if (v >= 0 && v <= 0xFFFF) {
      b = {op::BININT2};
      put_le(b, static_cast<std::uint64_t>(v), 2);
    } else if (v >= INT32_MIN && v <= INT32_MAX) {
      b = {op::BININT};
      put_le(b, static_cast<std::uint64_t>(v), 4);
    } else {
      // The fewest two's-complement bytes that keep the sign.
      int n = 8;
      // Each pass checks whether v fits in n-1 bytes. For v = 2^40: 7 bytes fit, 6 bytes (±2^47)
      // fit, 5 bytes (±2^39) do not, so n stays 6. Values reaching here always need at least 5
      // bytes.
      while (n > 1) {
        const long long lo = -(1LL << (8 * (n - 1) - 1));
        const long long hi = (1LL << (8 * (n - 1) - 1)) - 1;
        if (v < lo || v > hi) break;
        --n;
      }
      b = {op::LONG1, static_cast<char>(n)};
      put_le(b, static_cast<std::uint64_t>(v), n);
    }
    write(b);
  }

  void save_value(const std::string& s) { save_text(s); }

  void save_value(bool v) {
    boundary();
    write(v ? op::NEWTRUE : op::NEWFALSE);
  }

  void save_value(double v) {
    boundary();
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    std::string b{op::BINFLOAT};
    // BINFLOAT carries the IEEE-754 bits most significant byte first, unlike every integer opcode.
    for (int k = 7; k >= 0; --k) b.push_back(static_cast<char>((bits >> (8 * k)) & 0xFF));  // big-endian
    write(b);
  }

  void save_text(const std::string& s) {
    boundary();
    // Only the empty text is written once and then referred to by memo slot; every text still gets
    // a MEMOIZE, so the slot numbers keep counting.
    if (s.empty() && empty_text_slot_) {
      memo_get(*empty_text_slot_);
      return;
    }
    const std::uint64_t n = s.size();
    std::string header;
    if (n <= 0xFF) {
      header = {op::SHORT_BINUNICODE};
      put_le(header, n, 1);
    } else if (n <= 0xFFFFFFFFull) {
      header = {op::BINUNICODE};
      put_le(header, n, 4);
    } else {
      header = {op::BINUNICODE8};
      put_le(header, n, 8);
    }
    // The open frame is committed, and framing is switched off while the header and text are
    // written. Switching it back on makes the next write open a fresh frame.
    if (n >= frame_size_target) {
      // Large texts stand outside any frame.
      commit_frame();
      framing_ = false;
      write(header);
      write(s);
      framing_ = true;
    } else {
      write(header);
      write(s);
    }
    // memo_count_ has not been incremented yet, so it is the slot this MEMOIZE fills.
    if (s.empty()) empty_text_slot_ = memo_count_;
    memoize();
  }

  void memoize() {
    write(op::MEMOIZE);
    ++memo_count_;
  }

  void memo_get(std::uint64_t slot) {
    std::string b;
    // A slot below 256 fits BINGET's one byte; a higher slot needs LONG_BINGET's four.
    if (slot < 256) {
      b = {op::BINGET};
      put_le(b, slot, 1);
    } else {
      b = {op::LONG_BINGET};
      put_le(b, slot, 4);
    }
    write(b);
  }

  void write(char code) { write(std::string_view(&code, 1)); }

  void write(std::string_view bytes) {
    // The first write after a commit opens a frame at the current end of out_.
    if (framing_ && !frame_start_) {
      frame_start_ = out_.size();
      out_.append(frame_header_size, '\0');
    }
    out_.append(bytes);
  }

  // Before each key and value: close the frame once it is big enough.
  void boundary() {
    // The payload is everything after the reserved header. Checking only between items keeps a key
    // or value from being split across frames.
    if (frame_start_ && out_.size() - *frame_start_ - frame_header_size >= frame_size_target) commit_frame();
  }

  void commit_frame() {
    if (!frame_start_) return;
    const std::size_t start = *frame_start_;
    const std::size_t len = out_.size() - start - frame_header_size;
    // A payload of 70000 bytes gets FRAME plus 70000 as eight bytes, while a payload of 3 bytes
    // has its zero header erased.
    if (len >= frame_size_min) {
      std::string header{op::FRAME};
      put_le(header, len, 8);
      out_.replace(start, frame_header_size, header);
    } else {
      out_.erase(start, frame_header_size);
    }
    frame_start_.reset();
  }

  std::string out_;
  bool framing_ = false;
  // The offset of the open frame's reserved header, empty while no frame is open.
  std::optional<std::size_t> frame_start_;
  std::uint64_t memo_count_ = 0;
  // This is the memo slot of the first empty text, set once that text has been written.
  std::optional<std::uint64_t> empty_text_slot_;
};

// ---------------------------------------------------------------------------
// Reading: a flat loop over the opcodes, every length checked against the
// bytes present
// ---------------------------------------------------------------------------

// Texts that references copy into the map may not add up past this.
constexpr std::uint64_t max_map_bytes = 256ull * 1024 * 1024;

// Every read failure leaves through here as a DeserialisationError with a common prefix.
[[noreturn]] void fail(const std::string& why) { throw DeserialisationError("the save data cannot be read: " + why); }

// number holds whole numbers and, for Bool, 0 or 1. text is shared, so memo copies and stack items
// point at one string.
struct Item {
  enum Kind { Dict, None, Int, Text, Bool, Float } kind;
  long long number = 0;
  std::shared_ptr<const std::string> text;
  double real = 0;
};

// marks_ records the stack size at each MARK, and memo_ holds copies of memoized items in slot
// order.
class Unpickler {
 public:
  explicit Unpickler(std::string_view data) : data_(data) {}

  savemap load() {
    // The first two bytes must be PROTO and 4; any other protocol is refused.
    if (data_.size() < 2 || static_cast<unsigned char>(data_[0]) != 0x80 || data_[1] != 4)
      fail("it does not start with protocol 4");
    pos_ = 2;
    for (;;) {
      const char code = static_cast<char>(u(1));
      switch (code) {
        case op::FRAME:
          // Only the frame's length is checked against the remaining bytes; the opcodes inside are
          // read straight on.
          if (u(8) > data_.size() - pos_) fail("a frame runs past the end");
          break;
        case op::EMPTY_DICT:
          // There is a single map to fill, so a second EMPTY_DICT is refused; every SETITEM and
          // SETITEMS writes into map_.
          if (have_dict_) fail("a second map");
          have_dict_ = true;
          stack_.push_back({Item::Dict, 0, nullptr});
          break;
        case op::MEMOIZE:
          // MEMOIZE needs an item above the newest mark.
          if (stack_.size() == frame_base()) fail("nothing to memoize");
          memo_.push_back(stack_.back());
          break;
        case op::MARK:
          marks_.push_back(stack_.size());
          break;
        case op::SETITEM: setitem(); break;
        case op::SETITEMS: setitems(); break;
        case op::SHORT_BINUNICODE: text(u(1)); break;
        case op::BINUNICODE: text(u(4)); break;
        case op::BINUNICODE8: text(u(8)); break;
        case op::BININT1: number(static_cast<long long>(u(1))); break;
        case op::BININT2: number(static_cast<long long>(u(2))); break;
        // Going through int32 sign-extends the four bytes, so 0xFFFFFFFF reads as -1.
        case op::BININT: number(static_cast<std::int32_t>(static_cast<std::uint32_t>(u(4)))); break;
        case op::LONG1: long_number(u(1)); break;
        case op::LONG4: {
          // LONG4's length is a signed 32-bit number, so a set top bit means a negative length.
          const auto n = static_cast<std::int32_t>(static_cast<std::uint32_t>(u(4)));
          if (n < 0) fail("a negative length");
          long_number(static_cast<std::uint64_t>(n));
          break;
        }
        case op::BINGET: memo_get(u(1)); break;
        case op::LONG_BINGET: memo_get(u(4)); break;
        case op::NONE: stack_.push_back({Item::None, 0, nullptr}); break;
        case op::NEWTRUE: stack_.push_back({Item::Bool, 1, nullptr}); break;
        case op::NEWFALSE: stack_.push_back({Item::Bool, 0, nullptr}); break;
        case op::BINFLOAT: {
          std::uint64_t bits = 0;
          for (const char c : take(8)) bits = (bits << 8) | static_cast<unsigned char>(c);  // big-endian
          Item item{Item::Float, 0, nullptr};
          std::memcpy(&item.real, &bits, sizeof bits);
          stack_.push_back(item);
          break;
        }
        case op::STOP:
          // STOP is accepted only with no open mark and the dict alone on the stack.
          if (!marks_.empty() || stack_.size() != 1 || stack_[0].kind != Item::Dict)
            fail("the top-level object is not a map");
          return std::move(map_);
        default: fail("an unknown opcode");
      }
    }
  }

 private:
  // n bytes, little-endian, as a whole number (n <= 8).
  std::uint64_t u(std::size_t n) {
    // pos_ never exceeds data_.size(), so the subtraction cannot wrap.
    if (data_.size() - pos_ < n) fail("the data ends before STOP");
    std::uint64_t v = 0;
    for (std::size_t k = 0; k < n; ++k) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(data_[pos_ + k])) << (8 * k);
    pos_ += n;
    return v;
  }

  std::string_view take(std::uint64_t n) {
    // Comparing n with the bytes left avoids the overflow that pos_ + n could reach for a huge n.
    if (n > data_.size() - pos_) fail("a length runs past the end");
    const auto s = data_.substr(pos_, static_cast<std::size_t>(n));
    pos_ += static_cast<std::size_t>(n);
    return s;
  }

  void text(std::uint64_t n) {
    const auto bytes = take(n);
    if (!utf8::valid(bytes)) fail("a text is not UTF-8");
    stack_.push_back({Item::Text, 0, std::make_shared<const std::string>(bytes)});
  }

  void number(long long v) { stack_.push_back({Item::Int, v, nullptr}); }

  // The bytes are little-endian two's complement. 00 00 00 00 80 (n = 5) is negative, v starts as
  // all ones, its low five bytes are replaced, and the result is -2^39. An empty LONG is 0.
  void long_number(std::uint64_t n) {
    const auto b = take(n);
    if (n == 0) return number(0);
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(b[k]); };
    const bool negative = byte(static_cast<std::size_t>(n - 1)) & 0x80;
    const std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(n), 8);
    // Bytes past the eighth may only repeat the sign.
    for (std::size_t k = kept; k < n; ++k)
      if (byte(k) != (negative ? 0xFF : 0x00)) fail("a whole number too large");
    // With more than eight bytes, byte 7 must already carry the sign; otherwise the number does
    // not fit in 64 bits.
    if (n > 8 && static_cast<bool>(byte(7) & 0x80) != negative) fail("a whole number too large");
    std::uint64_t v = negative ? ~0ull : 0;
    for (std::size_t k = 0; k < kept; ++k) {
      v &= ~(0xFFull << (8 * k));
      v |= static_cast<std::uint64_t>(byte(k)) << (8 * k);
    }
    number(static_cast<long long>(v));
  }

  // The item is copied, and a text stays shared with its memo slot.
  void memo_get(std::uint64_t slot) {
    if (slot >= memo_.size()) fail("a reference to an empty slot");
    stack_.push_back(memo_[static_cast<std::size_t>(slot)]);
  }

  // Items below the newest mark belong to an enclosing group, and SETITEM and SETITEMS may not
  // consume them.
  std::size_t frame_base() const { return marks_.empty() ? 0 : marks_.back(); }

  // A later pair with the same key replaces the earlier value and keeps its place.
  void set(const Item& key, const Item& value) {
    if (key.kind != Item::Text) fail("a key that is not a text");
    savevalue v;
    switch (value.kind) {
      case Item::None: v = nullptr; break;
      case Item::Int: v = value.number; break;
      case Item::Text: v = *value.text; break;
      case Item::Bool: v = value.number != 0; break;
      case Item::Float: v = value.real; break;
      case Item::Dict: fail("a map as a value");
    }
    // Each set copies the key and any text value, so repeated memo references to one large text
    // count each time against the 256 MiB total.
    copied_ += key.text->size() + (value.kind == Item::Text ? value.text->size() : 0);
    if (copied_ > max_map_bytes) fail("the map is too large");
    map_.set(*key.text, std::move(v));
  }

  void setitem() {
    // The top three items must be dict, key and value. Only key and value are popped, which leaves
    // the dict for the next group.
    if (stack_.size() - frame_base() < 3 || stack_[stack_.size() - 3].kind != Item::Dict)
      fail("SETITEM without a map and a pair");
    set(stack_[stack_.size() - 2], stack_.back());
    stack_.resize(stack_.size() - 2);
  }

  void setitems() {
    if (marks_.empty()) fail("SETITEMS without a mark");
    const std::size_t mark = marks_.back();
    marks_.pop_back();
    // An odd number of items above the mark cannot form whole key/value pairs.
    if ((stack_.size() - mark) % 2 != 0) fail("SETITEMS without whole pairs");
    // The dict must sit directly below the mark and not belong to an enclosing mark's items. mark
    // == 0 also fails here before stack_[mark - 1] is read.
    if (mark == frame_base() || stack_[mark - 1].kind != Item::Dict) fail("SETITEMS without a map");
    for (std::size_t k = mark; k < stack_.size(); k += 2) set(stack_[k], stack_[k + 1]);
    stack_.resize(mark);
  }

  std::string_view data_;
  std::size_t pos_ = 0;
  std::vector<Item> stack_;
  std::vector<std::size_t> marks_;
  std::vector<Item> memo_;
  bool have_dict_ = false;
  savemap map_;
  std::uint64_t copied_ = 0;
};

// The folder of path, open for reading: the lock that saves of one file take
// in turns, and what makes a rename durable. Closing it lets go of the lock;
// so does the system when a process is killed holding it.
class FolderLock {
 public:
  explicit FolderLock(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    // "save.dat" gives ".", "/save.dat" gives "/", and "a/b/save.dat" gives "a/b". If the path is
    // not a folder or cannot be opened, fd_ stays -1.
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be locked (a file system without locks) still saves.
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  // Closing the descriptor releases the flock.
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor twice and release the lock early.
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  // Makes the rename itself durable; a folder that cannot be synced is no failure.
  void sync() const {
    if (fd_ >= 0) ::fsync(fd_);
  }

 private:
  int fd_ = -1;
};

// Writes the bytes to the one temporary file beside path, flushes it to disk
// and renames it over path; on any failure the temporary file is removed and
// path is left as it was. Saves from other processes wait for the folder's
// lock, so two never write the temporary file at once (each save is whole,
// the last one wins), and a process killed part-way leaves at most that one
// file, which the next save reuses.
void replace_file(const std::string& path, const std::string& bytes) {
  // The lock lasts until the function returns, including the rename and the folder sync.
  const FolderLock lock(path);
  // The temporary name is fixed for each path, so a leftover from a killed save is overwritten and
  // never collects.
  const std::string temp = path + ".tmp";
  // O_TRUNC discards whatever an interrupted save left in the temporary file.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw_file_error(errno, path);
  int err = 0;
  // Keep the permissions of the file being replaced; a new save is the user's alone.
  struct stat old{};
  ::fchmod(fd, ::stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : 0600);
  // write may store only part of the bytes or be interrupted, so the loop resumes from done and
  // retries on EINTR.
  for (std::size_t done = 0; done < bytes.size() && err == 0;) {
    const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno != EINTR) err = errno;
    } else {
      done += static_cast<std::size_t>(w);
    }
  }
  // The data reaches the disk before the rename makes it the save file.
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  // The first error is kept, and close runs even after a failed write.
  if (::close(fd) != 0 && err == 0) err = errno;
  // rename replaces path in one step, so readers see either the old file or the new one.
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    throw_file_error(err, path);
  }
  // This runs only after a successful rename; a failure has already thrown.
  lock.sync();
}

}  // namespace

std::string pickle_map(const savemap& map) { return Pickler().dump(map); }

savemap unpickle_map(std::string_view bytes) { return Unpickler(bytes).load(); }

// ---------------------------------------------------------------------------
// The store
// ---------------------------------------------------------------------------

savedata::savedata(std::string filename, std::string encrkey) : fn(std::move(filename)), key(std::move(encrkey)) {}

bool savedata::exists(const std::string& what) const { return dic.find(what) != nullptr; }

// A key that already exists keeps its position with the new value.
void savedata::add(const std::string& item, savevalue value) { dic.set(item, std::move(value)); }

// The value is returned as a copy, and the map is left unchanged.
std::optional<savevalue> savedata::get(const std::string& item) const {
  if (const savevalue* v = dic.find(item)) return *v;
  return std::nullopt;
}

void savedata::save() const {
  std::string bytes = pickle_map(dic);
  // Enciphering happens after pickling; load deciphers before unpickling, in the reverse order.
  if (!key.empty()) bytes = encrypt(bytes, key);
  replace_file(fn, bytes);
}

void savedata::check_file() const {
  struct stat st{};
  // A missing file is fine. Any other stat failure, such as a permission error, is thrown.
  if (::stat(fn.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    throw_file_error(errno, fn);
  }
  // A folder (or anything else) there is not "no save": treated so, the first
  // save would fail and the session be lost.
  if (!S_ISREG(st.st_mode))
    throw dazuz::OSError("the save file " + fn + " is not a regular file; move it away to start afresh", EISDIR);
  // The size is read from stat, so an oversized file is refused before any byte is read.
  if (st.st_size > static_cast<off_t>(max_file_size))
    throw DeserialisationError("the save data cannot be read: the file holds " + std::to_string(st.st_size) +
                               " bytes, more than a save file ever does");
}

std::optional<std::string> savedata::load() {
  check_file();
  if (!file_exists(fn)) return std::string();
  std::string bytes = file_get_contents(fn, "rb");
  // The file can change between check_file and the read, so the bytes actually read are measured
  // again.
  if (bytes.size() > max_file_size)
    throw DeserialisationError("the save data cannot be read: the file holds more than a save file ever does");
  if (!key.empty()) bytes = decrypt(bytes, key);
  // dic is assigned only after unpickling succeeds, so every failure above keeps the old map.
  dic = unpickle_map(bytes);
  return std::nullopt;
}

}  // namespace tools
