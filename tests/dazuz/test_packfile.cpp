/*
 * Checks ResourceFile end to end: the bytes it writes, round trips of every compress and encrypt
 * pairing under both load policies, the errors raised for malformed, damaged or oversized packs,
 * the typed lookups, and the process-wide pack. Packs come either from add_memory and save, or are
 * spelled byte by byte with head and entry. LOAD_ALL decodes every entry into files at load time.
 * LOAD_INDEX fills index and decodes an entry each time it is asked for, so a failure can surface
 * at load or at get. Each PackTest writes its packs into its own temporary folder.
 */
#include "dazuz/packfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "dazuz/data.h"
#include "support/bytes.h"
#include "support/temp_folder.h"

using dazuz::packfile::ContentState;
using dazuz::packfile::LoadPolicy;
using dazuz::packfile::ResourceFile;
using dazuz::packfile::ResourceFileVersion;
using testsupport::hex;
using testsupport::read_file;
using testsupport::unhex;
using testsupport::write_file;
namespace fs = std::filesystem;

namespace {

// Both load policies; most load tests run once under each.
const int kPolicies[] = {LoadPolicy::LOAD_ALL, LoadPolicy::LOAD_INDEX};

// Deterministic bytes from the seed, taken as the low byte of each generator output, so equal
// seeds give equal content. Such content barely compresses.
std::string noise(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}

// Little-endian bytes of the two's-complement value: 5 gives 05 00 00 00 and -1 gives four FF
// bytes, which is how the tables write negative lengths.
std::string le32(std::int32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
  return out;
}

// One entry's bytes in the pack layout.
std::string entry(const std::string& name, const std::string& stored, std::int32_t compress = 0,
                  std::int32_t encrypt = 0) {
  // Fields in file order: name length, name, stored length, compress flag, encrypt flag, stored
  // bytes. entry("a.txt", "abc") is 4 + 5 + 12 + 3 = 24 bytes.
  return le32(static_cast<std::int32_t>(name.size())) + name + le32(static_cast<std::int32_t>(stored.size())) +
         le32(compress) + le32(encrypt) + stored;
}

// Always 12 bytes: the four header characters, the version and the entry count.
std::string head(std::int32_t count, std::int32_t version = 1) { return "DIDE" + le32(version) + le32(count); }

// Why loading the file into the pack failed (a load that succeeds fails the test).
std::string refusal(ResourceFile& pack, const std::string& file) {
  try {
    pack.load(file);
    ADD_FAILURE() << "loaded";
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// The worked example: one plain entry a.txt holding abc.
const std::string kExampleHex =
    "44494445 01000000 01000000 05000000 612e747874 03000000 00000000 00000000 616263";

class PackTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string write(const std::string& name, const std::string& bytes) const {
    write_file(path(name), bytes);
    return path(name);
  }

  testsupport::TempFolder folder_;
  // Declared after folder_ so that it is built from the folder's path once the folder exists.
  fs::path dir_{folder_.path()};
};

// A pack with every flag combination, sound-like and compressible contents.
ResourceFile four_entry_pack(const std::string& key) {
  ResourceFile pack(key);
  pack.add_memory("plain.wav", noise(3000, 1), false, false);
  pack.add_memory("packed.txt", std::string(5000, 'a') + "tail", true, false);
  pack.add_memory("secret.bin", noise(777, 2), false, true);
  pack.add_memory("both.ogg", std::string(4000, 'b') + noise(100, 3), true, true);
  return pack;
}

}  // namespace

// ---- the byte layout ----

TEST_F(PackTest, WorkedExampleIsWrittenByteForByte) {
  ResourceFile pack("key");
  pack.add_memory("a.txt", "abc", false, false);
  pack.save(path("ex.dat"));
  const std::string bytes = read_file(path("ex.dat"));
  // 36 = 12 header bytes + 24 for the entry: 4 name length, 5 name, 4 stored length, 4 + 4 flags
  // and 3 content.
  EXPECT_EQ(bytes.size(), 36u);
  EXPECT_EQ(hex(bytes), hex(unhex(kExampleHex)));
}

TEST_F(PackTest, WorkedExampleReadsBackUnderBothPolicies) {
  const std::string file = write("ex.dat", unhex(kExampleHex));
  for (int policy : kPolicies) {
    ResourceFile pack("any key: nothing is encrypted");
    pack.load(file, policy);
    EXPECT_EQ(pack.list(), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(pack.get("a.txt"), "abc");
  }
  ResourceFile pack("k");
  pack.load(file);
  // Under LOAD_ALL the decoded item sits in files, with its flags as read.
  const auto* item = pack.files.find("a.txt");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->compress, 0);
  EXPECT_EQ(item->encrypt, 0);
}

TEST_F(PackTest, AKnownCompressedAndEncryptedEntryDecodes) {
  // Made outside this code: the zlib stream of "beep " x 20, encrypted with
  //   openssl enc -aes-256-cfb8 -iv 3d0c72cc57a3ceffd3f68de804ed3fd7 -K <SHA-256 of the key text>
  const std::string stored = unhex("3d0c72cc57a3ceffd3f68de804ed3fd7 81edd024bca22effa252731d224f3018");
  const std::string file = write("known.dat", head(1) + entry("beep.txt", stored, 1, 1));
  std::string beeps;
  for (int i = 0; i < 20; ++i) beeps += "beep ";
  for (int policy : kPolicies) {
    ResourceFile pack("pack known answer key");
    // The same bytes decode under both policies: at load time for LOAD_ALL and at get for
    // LOAD_INDEX.
    pack.load(file, policy);
    EXPECT_EQ(pack.get("beep.txt"), beeps) << policy;
  }
}

TEST_F(PackTest, StoredLengthsFollowTheFlags) {
  ResourceFile pack("key");
  const std::string text = std::string(3000, 'q') + "end";
  pack.add_memory("both", text, true, true);
  pack.save(path("p.dat"));
  const std::string bytes = read_file(path("p.dat"));
  // header 12 + name length 4 + name 4 -> content length at offset 20
  const std::string zlib = dazuz::data::compress(text);
  // An encrypted entry's stored bytes are 16 more than its compressed stream, so the stored length
  // is 16 + zlib.size().
  EXPECT_EQ(bytes.substr(20, 4), le32(static_cast<std::int32_t>(16 + zlib.size())));
  EXPECT_EQ(bytes.substr(24, 8), le32(1) + le32(1));
  // 32 bytes come before the stored bytes: 12 header, 4 name length, 4 name, 4 stored length and 8
  // for the flags.
  EXPECT_EQ(bytes.size(), 32 + 16 + zlib.size());
}

TEST_F(PackTest, EmptyPackIsTheTwelveByteHeaderAndDoesNotLoad) {
  ResourceFile pack("key");
  pack.save(path("empty.dat"));
  EXPECT_EQ(hex(read_file(path("empty.dat"))), "444944450100000000000000");
  ResourceFile reader("key");
  // A pack with no entries is written, but on load it is refused as a header error, as a count of
  // 0 is in the error table.
  EXPECT_THROW(reader.load(path("empty.dat")), dazuz::InvalidPackHeader);
}

TEST_F(PackTest, OtherHeaderIsWrittenAndExpected) {
  ResourceFile pack("key", "SIXBYT");
  // The header length follows the given header text: 6 here instead of the default 4.
  EXPECT_EQ(pack.header_length, 6u);
  pack.add_memory("x", "y", false, false);
  pack.save(path("six.dat"));
  // The first 10 bytes are the 6 header characters and the version.
  EXPECT_EQ(read_file(path("six.dat")).substr(0, 10), "SIXBYT" + le32(1));
  ResourceFile reader("key", "SIXBYT");
  reader.load(path("six.dat"));
  EXPECT_EQ(reader.get("x"), "y");
  // A reader expecting the default header refuses the file as a header error.
  ResourceFile dide("key");
  EXPECT_THROW(dide.load(path("six.dat")), dazuz::InvalidPackHeader);
}

// ---- round trips ----

TEST_F(PackTest, AllFourFlagCombinationsRoundTripUnderBothPolicies) {
  const ResourceFile original = four_entry_pack("round trip key");
  original.save(path("four.dat"));
  for (int policy : kPolicies) {
    ResourceFile pack("round trip key");
    pack.load(path("four.dat"), policy);
    // list keeps the order in which the entries were added, under either policy.
    EXPECT_EQ(pack.list(), original.files.keys()) << policy;
    for (const auto& [name, item] : original.files) {
      EXPECT_EQ(pack.get(name), item.content) << name << " policy " << policy;
      // LOAD_ALL keeps the flags on each decoded item in files, and LOAD_INDEX keeps them as a
      // ContentState in index, so the check reads whichever one the policy fills.
      const ContentState flags = policy == LoadPolicy::LOAD_ALL
                                     ? ContentState{pack.files.find(name)->compress, pack.files.find(name)->encrypt}
                                     : pack.index.find(name)->content_state;
      EXPECT_EQ(flags, ContentState(item.compress, item.encrypt)) << name;
    }
  }
}

TEST_F(PackTest, TwoSavesDifferInEncryptedEntriesOnly) {
  ResourceFile pack("k");
  pack.add_memory("enc", "same content", false, true);
  pack.save(path("a.dat"));
  pack.save(path("b.dat"));
  // The same content and key saved twice give different files, so the encrypted bytes differ from
  // save to save, yet both decode to the same content.
  EXPECT_NE(read_file(path("a.dat")), read_file(path("b.dat")));
  for (const char* f : {"a.dat", "b.dat"}) {
    ResourceFile reader("k");
    reader.load(path(f));
    EXPECT_EQ(reader.get("enc"), "same content");
  }
  // Items keep their plain content after a save.
  EXPECT_EQ(pack.files.find("enc")->content, "same content");
}

TEST_F(PackTest, FlagValuesAreKeptAsRead) {
  // A compress flag of 2 is treated as compressed on load and written back unchanged on save.
  const std::string file = write("flags.dat", head(1) + entry("z", dazuz::data::compress("zzz"), 2, 0));
  ResourceFile pack("k");
  pack.load(file);
  EXPECT_EQ(pack.get("z"), "zzz");
  EXPECT_EQ(pack.files.find("z")->compress, 2);
  pack.save(path("again.dat"));
  // For a one-character name the flags start at 12 + 4 + 1 + 4 = 21.
  EXPECT_EQ(read_file(path("again.dat")).substr(12 + 4 + 1 + 4, 8), le32(2) + le32(0));
}

TEST_F(PackTest, ANameTwiceInTheFileMapsToTheLaterEntry) {
  const std::string file =
      write("dup.dat", head(3) + entry("n", "first") + entry("m", "other") + entry("n", "second"));
  ResourceFile pack("k");
  pack.load(file);
  // The repeated name keeps the place of its first appearance but takes the later content, so the
  // count written back is 2.
  EXPECT_EQ(pack.list(), (std::vector<std::string>{"n", "m"}));
  EXPECT_EQ(pack.get("n"), "second");
  pack.save(path("resaved.dat"));
  EXPECT_EQ(read_file(path("resaved.dat")).substr(8, 4), le32(2));
}

// ---- the error table ----

struct BadPack {
  const char* what;
  std::string bytes;
  bool header_error;  // InvalidPackHeader, else FormatError
  // Checked with find, so any message containing this text passes.
  const char* entry = nullptr;  // how the message names the entry, when it lies in one
};

class BadPackTest : public PackTest, public ::testing::WithParamInterface<BadPack> {};

TEST_P(BadPackTest, FailsUnderBothPolicies) {
  const BadPack& bad = GetParam();
  const std::string file = write("bad.dat", bad.bytes);
  for (int policy : kPolicies) {
    ResourceFile pack("k");
    std::string message;
    // Only the expected type is caught; any other exception leaves the test body and fails it.
    if (bad.header_error) {
      try {
        pack.load(file, policy);
        ADD_FAILURE() << bad.what;
      } catch (const dazuz::InvalidPackHeader& e) {
        message = e.what();
      }
    } else {
      try {
        pack.load(file, policy);
        ADD_FAILURE() << bad.what;
      } catch (const dazuz::FormatError& e) {
        message = e.what();
      }
    }
    // Every message names the pack, and the entry where there is one.
    EXPECT_NE(message.find(file), std::string::npos) << message;
    if (bad.entry) {
      EXPECT_NE(message.find(bad.entry), std::string::npos) << message;
    }
    // Even a refused load leaves the requested policy set and the file opened.
    EXPECT_EQ(pack.load_policy, policy);
    EXPECT_NE(pack.fileno, nullptr);
  }
}

// Wrong header text, wrong version and counts of 0 or below are InvalidPackHeader; anything cut
// short or out of range is FormatError, including a 10-byte file, which is shorter than the
// 12-byte header. For content cut short, entry("a", "0123456789") is cut to 4 + 1 + 12 + 5 bytes,
// keeping 5 of its 10 content bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, BadPackTest,
    ::testing::Values(
        BadPack{"fourth header byte", "DIDF" + le32(1) + le32(1) + entry("a", "b"), true},
        BadPack{"version 2", head(1, 2) + entry("a", "b"), true},
        BadPack{"count 0", head(0) + entry("a", "b"), true},
        BadPack{"negative count", head(-1) + entry("a", "b"), true},
        BadPack{"10-byte file", "DIDE" + le32(1) + "\x01\x00", false},
        BadPack{"file shorter than the header", "DI", false},
        BadPack{"name cut short", head(1) + le32(10) + "abc", false, "entry number 1"},
        BadPack{"content cut short", head(1) + entry("a", "0123456789").substr(0, 4 + 1 + 12 + 5), false, "entry 'a'"},
        BadPack{"flags cut short", head(1) + le32(1) + "a" + le32(0) + le32(0), false, "entry 'a'"},
        BadPack{"second entry missing", head(2) + entry("a", "b"), false, "entry number 2"},
        BadPack{"negative name length", head(1) + le32(-5) + "abcde" + le32(0) + le32(0) + le32(0), false},
        BadPack{"negative content length", head(1) + le32(1) + "a" + le32(-1) + le32(0) + le32(0), false, "entry 'a'"},
        BadPack{"content length far past the end",
                head(1) + le32(1) + "a" + le32(0x7fffffff) + le32(0) + le32(0) + "xy", false}),
    [](const auto& info) {
      std::string n = info.param.what;
      // Test names may hold only letters, digits and underscores, so every other character becomes
      // an underscore.
      for (char& c : n) if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// Damaged contents and packs that expand beyond reason: the error names the
// file and the entry, and LOAD_ALL stops at the entry that passes the total.
TEST_F(PackTest, DecodingFailuresNameThePackAndTheEntry) {
  std::string damaged = dazuz::data::compress(std::string(1000, 'x'));
  damaged[damaged.size() - 1] ^= 0x55;  // the zlib stream's check value
  // 200,000 zero bytes that compress to a small stream, so a few of these entries pass the 500,000
  // total set below.
  const std::string zeros = dazuz::data::compress(std::string(200'000, '\0'));
  struct Case {
    const char* what;
    std::string bytes;
    const char* says;
    std::vector<std::string> kept;  // under LOAD_ALL (a pack past the total keeps nothing)
  };
  // With the total at 500,000, a and b decode to 400,000, so c, reaching 600,000, is the entry
  // named and nothing is kept. In the plain case, 200,000 + 400,000 passes at big. In the last
  // case a is kept, and the damage in bad.ogg is met before c could pass the total.
  const Case cases[] = {
      {"incorrect data check", head(2) + entry("ok", "1") + entry("bad.ogg", damaged, 1), "entry 'bad.ogg': zlib",
       {"ok"}},
      {"encrypted content shorter than its vector", head(1) + entry("short.wav", "abc", 0, 1), "entry 'short.wav'",
       {}},
      {"the entries pass the total", head(4) + entry("a", zeros, 1) + entry("b", zeros, 1) + entry("c", zeros, 1) +
                                          entry("d", "x"),
       "entry 'c': the entries decode to more than", {}},
      {"a plain entry passes the total", head(2) + entry("a", zeros, 1) + entry("big", std::string(400'000, 'p')),
       "entry 'big': the entries decode to more than", {}},
      {"the total passed after a damaged entry: the damage is said",
       head(3) + entry("a", zeros, 1) + entry("bad.ogg", damaged, 1) + entry("c", zeros, 1), "entry 'bad.ogg': zlib",
       {"a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = write("bad.dat", c.bytes);
    ResourceFile pack("k");
    pack.max_decoded_total = 500'000;
    const std::string message = refusal(pack, file);
    EXPECT_NE(message.find("the pack " + file + ", "), std::string::npos) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_EQ(pack.list(), c.kept);
    // Under LOAD_INDEX the same entry fails when it is asked for (the total
    // is LOAD_ALL's: nothing is held).
    ResourceFile index("k");
    index.load(file, LoadPolicy::LOAD_INDEX);
    // The first entry that LOAD_ALL did not keep is the one expected to fail when asked for.
    const std::string first_bad = c.kept.size() < index.list().size() ? index.list()[c.kept.size()] : "";
    if (std::string(c.says).find("decode to more") == std::string::npos) {
      try {
        index.get(first_bad);
        ADD_FAILURE() << "decoded";
      } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      }
    }
  }
}

// How far the process's peak resident memory rose while step ran (VmHWM,
// reset first); nothing where the system does not let it be reset.
std::optional<long> peak_rise(const std::function<void()>& step) {
  auto status = [](const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
      if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field))) * 1024;
    return -1L;
  };
  std::ofstream reset("/proc/self/clear_refs");
  // On Linux, writing 5 to clear_refs resets the peak resident size; where that write fails, no
  // measurement is made.
  if (!(reset << "5" << std::flush)) return std::nullopt;
  const long before = status("VmRSS:");
  step();
  // The rise is the peak reached during step, above the resident size just before it.
  return status("VmHWM:") - before;
}

// Crafted packs past an entry's own ceiling or past the total, the large ones
// as sparse files: the count refuses them, or finds the damage, reading a
// bounded piece at a time and keeping nothing past the bound.
TEST_F(PackTest, CraftedPacksAreRefusedByTheCountHoldingNothing) {
  // 1 << 30 is 1,073,741,824, still within int32_t, so it fits a stored length field.
  constexpr std::int32_t kGiB = 1 << 30;
  // 99,999 bytes stay under the 100,000 per-entry ceiling set below; 1,000,000 bytes pass it.
  const std::string legal = dazuz::data::compress(std::string(99'999, '\0'));
  const std::string past = dazuz::data::compress(std::string(1'000'000, '\0'));
  auto enc = [](const std::string& s) { return dazuz::data::encrypt(s, "k"); };
  // An entry's fields whose content of n bytes is a hole the file ends with.
  auto hole = [](const std::string& name, std::int32_t n, std::int32_t compress, std::int32_t encrypt) {
    // The stored length field sits right after the name length and the name, at 4 + name.size().
    // It is overwritten with n while no content follows.
    return entry(name, "", compress, encrypt).replace(4 + name.size(), 4, le32(n));
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::int64_t hole;  // zero bytes after `bytes`, taking no room on the disk
    const char* says;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {"a legal entry, then one past its own ceiling",
       head(3) + entry("kept.ogg", legal, 1) + entry("past.ogg", past, 1) + entry("after.wav", "x"), 0,
       "entry 'past.ogg': the entry decodes to more than", {}},
      {"the same encrypted", head(2) + entry("kept.ogg", enc(legal), 1, 1) + entry("past.ogg", enc(past), 1, 1), 0,
       "entry 'past.ogg': the entry decodes to more than", {}},
      {"a stored entry of 1 GiB", head(1) + hole("huge.wav", kGiB, 0, 0), kGiB,
       "entry 'huge.wav': the entries decode to more than", {}},
      {"an encrypted stored entry of 1 GiB", head(2) + entry("kept.ogg", legal, 1) + hole("huge.wav", kGiB, 0, 1),
       kGiB, "entry 'huge.wav': the entries decode to more than", {}},
      {"a damaged compressed entry of 1 GiB after a legal one",
       head(2) + entry("kept.ogg", legal, 1) + hole("junk.ogg", kGiB, 1, 0), kGiB,
       "entry 'junk.ogg': zlib: ", {"kept.ogg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = write("crafted.dat", c.bytes);
    // resize_file pads the file with zeros up to the hole, so the last entry's stored length is
    // met without writing its bytes.
    if (c.hole) fs::resize_file(file, c.bytes.size() + static_cast<std::size_t>(c.hole));
    ResourceFile pack("k");
    // One ceiling applies per entry and one to all entries together; the cases hit each of them.
    pack.max_decoded_entry = 100'000;
    pack.max_decoded_total = 250'000;
    std::string message;
    const auto rise = peak_rise([&] { message = refusal(pack, file); });
    EXPECT_NE(message.find("the pack " + file + ", "), std::string::npos) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    EXPECT_EQ(pack.list(), c.kept);
    if (rise) {
      // 64 << 20 is 67,108,864 bytes, far below the 1 GiB entry, so staying under it shows the
      // entry was never held whole.
      EXPECT_LT(*rise, 64 << 20) << "held the entry";
    }
  }
}

// The count reads an entry a piece at a time; one over many pieces, its
// ciphertext decrypted behind the bytes of the piece before, counts whole.
TEST_F(PackTest, AnEntryOverManyOfTheCountsPiecesCountsExactly) {
  // 3 << 20 = 3,145,728 bytes of noise, compressed and encrypted, so the count runs over many
  // pieces.
  const std::string sound = noise(3 << 20, 4);
  ResourceFile maker("k");
  maker.add_memory("long.wav", sound, true, true);
  maker.save(path("long.dat"));
  // A total equal to the decoded size loads, while one byte less must fail and keep nothing, so
  // every byte is counted exactly once.
  for (const std::size_t total : {sound.size(), sound.size() - 1}) {
    ResourceFile pack("k");
    pack.max_decoded_total = total;
    if (total == sound.size()) {
      pack.load(path("long.dat"));
      EXPECT_EQ(pack.get("long.wav"), sound);
    } else {
      EXPECT_THROW(pack.load(path("long.dat")), dazuz::FormatError);
      EXPECT_TRUE(pack.list().empty());
    }
  }
}

TEST_F(PackTest, AHeaderErrorNamesThePack) {
  const std::string bad = write("bad.dat", head(1, 2) + entry("new", "no"));
  ResourceFile pack("k");
  try {
    pack.load(bad);
    ADD_FAILURE() << "loaded";
  } catch (const dazuz::InvalidPackHeader& e) {
    EXPECT_EQ(std::string(e.what()),
              "the pack " + bad + ": not a pack of this kind (its header, version or entry count is wrong)");
  }
}

TEST_F(PackTest, HeaderErrorLeavesEntriesUntouched) {
  const std::string good = write("good.dat", head(1) + entry("kept", "yes"));
  const std::string bad = write("bad.dat", head(1, 2) + entry("new", "no"));
  ResourceFile pack("k");
  pack.load(good);
  EXPECT_THROW(pack.load(bad), dazuz::InvalidPackHeader);
  // The header error leaves the earlier load's entries in place, though the file handle now names
  // the refused pack.
  EXPECT_EQ(pack.list(), std::vector<std::string>{"kept"});
  EXPECT_EQ(pack.fileno->path(), bad);
}

TEST_F(PackTest, LoadAllKeepsTheEntriesBeforeADamagedOne) {
  // The third entry declares a 5-byte name but only 2 bytes follow, so LOAD_ALL fails after
  // keeping the first two.
  const std::string file = write("part.dat", head(3) + entry("one", "1") + entry("two", "22") + le32(5) + "th");
  ResourceFile pack("k");
  EXPECT_THROW(pack.load(file), dazuz::FormatError);
  EXPECT_EQ(pack.list(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(PackTest, UnknownPolicyIsRefusedBeforeTheFileIsOpened) {
  ResourceFile pack("k");
  // 0, 3 and -1 are neither LOAD_ALL nor LOAD_INDEX. Each is refused before any file is touched,
  // leaving the policy and handle as they were built.
  for (int policy : {0, 3, -1}) {
    EXPECT_THROW(pack.load(path("does-not-exist.dat"), policy), dazuz::InvalidValue);
    EXPECT_EQ(pack.load_policy, LoadPolicy::LOAD_ALL);
    EXPECT_EQ(pack.fileno, nullptr);
  }
}

TEST_F(PackTest, AnUnopenablePackIsTheFileSystemsErrorWithThePathAndThePolicyIsSet) {
  fs::create_directory(dir_ / "folder.dat");
  const std::pair<std::string, int> cases[] = {{"nope.dat", ENOENT}, {"folder.dat", EISDIR}};
  for (const auto& [name, err] : cases) {
    SCOPED_TRACE(name);
    ResourceFile pack("k");
    try {
      pack.load(path(name), LoadPolicy::LOAD_INDEX);
      FAIL() << "no error";
    } catch (const dazuz::OSError& e) {
      EXPECT_EQ(e.errno_value(), err);
      // FileNotFound is the OSError raised for ENOENT only; a folder gives a plain OSError with
      // EISDIR.
      EXPECT_EQ(dynamic_cast<const dazuz::FileNotFound*>(&e) != nullptr, err == ENOENT);
      EXPECT_EQ(e.what(), "[Errno " + std::to_string(err) + "] " + std::strerror(err) + ": '" + path(name) + "'");
    }
    // The policy is set before the open fails, while the handle stays unset.
    EXPECT_EQ(pack.load_policy, LoadPolicy::LOAD_INDEX);
    EXPECT_EQ(pack.fileno, nullptr);
  }
}

// A named pipe would block the opening for ever, waiting for a writer; a
// device has no size to check lengths against. Refused at once, by name.
TEST_F(PackTest, APathThatIsNoRegularFileIsRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo(path("pipe.dat").c_str(), 0600), 0) << std::strerror(errno);
  const std::pair<std::string, const char*> cases[] = {{path("pipe.dat"), "a named pipe"}, {"/dev/null", "a device"}};
  for (const auto& [file, kind] : cases) {
    for (int policy : kPolicies) {
      SCOPED_TRACE(file);
      ResourceFile pack("k");
      try {
        pack.load(file, policy);
        ADD_FAILURE() << "loaded";
      } catch (const dazuz::OSError& e) {
        EXPECT_EQ(std::string(e.what()), "the pack " + file + ": not a regular file but " + kind + ": refused");
      }
      EXPECT_EQ(pack.load_policy, policy);
      EXPECT_EQ(pack.fileno, nullptr);
    }
  }
}

TEST_F(PackTest, WrongKey) {
  const ResourceFile original = four_entry_pack("right");
  original.save(path("four.dat"));
  // Compressed and encrypted: the decompression fails, at load or at get.
  ResourceFile all("wrong");
  // Entries decode in the order they were saved, and both.ogg comes last, so LOAD_ALL keeps the
  // three before it when its decompression fails.
  EXPECT_THROW(all.load(path("four.dat")), dazuz::CompressionError);
  EXPECT_EQ(all.list(), (std::vector<std::string>{"plain.wav", "packed.txt", "secret.bin"}));
  // Encrypted only: silently other bytes of the same length.
  EXPECT_EQ(all.get("secret.bin")->size(), 777u);
  EXPECT_NE(all.get("secret.bin"), original.files.find("secret.bin")->content);
  ResourceFile index("wrong");
  index.load(path("four.dat"), LoadPolicy::LOAD_INDEX);
  EXPECT_THROW(index.get("both.ogg"), dazuz::CompressionError);
  // packed.txt is not encrypted, so the wrong key still reads it.
  EXPECT_EQ(index.get("packed.txt"), original.files.find("packed.txt")->content);
}

TEST_F(PackTest, EncryptedEntryShorterThanTheVectorIsAnError) {
  const std::string file = write("short.dat", head(1) + entry("e", "tiny", 0, 1));
  ResourceFile pack("k");
  // 4 stored bytes are fewer than the 16 extra bytes an encrypted entry stores, so the load raises
  // InvalidArgument.
  EXPECT_THROW(pack.load(file), dazuz::InvalidArgument);
}

// ---- lookups ----

TEST_F(PackTest, LookupsAreBytewiseUnderBothPolicies) {
  ResourceFile maker("k");
  maker.add_memory("Sound.ogg", "S", true, true);
  maker.add_memory("naïve ☃.wav", "U", false, true);
  maker.save(path("names.dat"));
  for (int policy : kPolicies) {
    ResourceFile pack("k");
    pack.load(path("names.dat"), policy);
    EXPECT_EQ(pack.get("Sound.ogg"), "S");
    // The name spelled with byte escapes must match the one added from the source literal; the
    // lower-case name differs by one byte and is missing.
    EXPECT_EQ(pack.get("na\xc3\xafve \xe2\x98\x83.wav"), "U");
    EXPECT_THROW(pack.get("sound.ogg"), dazuz::MissingKey);
    EXPECT_THROW(pack.get("absent"), dazuz::MissingKey);
    EXPECT_TRUE(pack.exist("Sound.ogg"));
    EXPECT_FALSE(pack.exist("absent"));
  }
}

TEST_F(PackTest, NeverLoadedPackServesWhatWasAdded) {
  ResourceFile pack("k");
  pack.add_memory("x", "first", true, true);
  pack.add_memory("y", "why");
  // Adding x again replaces its content and flags but keeps its first place, so the saved file
  // holds x as a plain entry, then y.
  pack.add_memory("x", "second", false, false);
  EXPECT_EQ(pack.list(), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(pack.get("x"), "second");
  EXPECT_TRUE(pack.exist("y"));
  pack.save(path("p.dat"));
  const std::string bytes = read_file(path("p.dat"));
  // The count at offset 8 is 2, and the first entry begins right after the 12-byte header.
  EXPECT_EQ(bytes.substr(8, 4), le32(2));
  EXPECT_EQ(bytes.substr(12, entry("x", "second").size()), entry("x", "second"));
}

TEST_F(PackTest, AddFileNamesTheEntryByPathOrInternalName) {
  fs::create_directory(dir_ / "sounds");
  write("sounds/x.ogg", "ogg bytes");
  ResourceFile pack("k");
  pack.add_file(path("sounds/x.ogg"));
  pack.add_file(path("sounds/x.ogg"), false, false, "x.ogg");
  // Without an internal name, the entry is named by the given path, and with default flags it is
  // stored encrypted; the named entry was added with neither flag.
  EXPECT_EQ(pack.list(), (std::vector<std::string>{path("sounds/x.ogg"), "x.ogg"}));
  EXPECT_EQ(pack.get("x.ogg"), "ogg bytes");
  EXPECT_EQ(pack.files.find("x.ogg")->compress, 0);
  EXPECT_EQ(pack.files.find(path("sounds/x.ogg"))->encrypt, 1);

  try {
    pack.add_file(path("sounds/missing.ogg"));
    FAIL() << "no error";
  } catch (const dazuz::FileNotFound& e) {
    // A missing source file raises FileNotFound with an empty message, and neither failure adds an
    // entry.
    EXPECT_STREQ(e.what(), "");
  }
  EXPECT_THROW(pack.add_file(path("sounds")), dazuz::OSError);  // a folder cannot be read
  EXPECT_EQ(pack.files.size(), 2u);
}

TEST_F(PackTest, IndexPolicySeesOnlyTheIndexAndSaveWritesOnlyTheItems) {
  four_entry_pack("k").save(path("four.dat"));
  ResourceFile pack("k");
  pack.load(path("four.dat"), LoadPolicy::LOAD_INDEX);
  pack.add_memory("memory", "m", false, false);
  // Under LOAD_INDEX, lookups see only the index, so an item added in memory is missing to them.
  // save writes only the in-memory items, not the indexed ones.
  EXPECT_THROW(pack.get("memory"), dazuz::MissingKey);
  EXPECT_FALSE(pack.exist("memory"));
  EXPECT_EQ(pack.list().size(), 4u);
  EXPECT_EQ(pack.get("both.ogg"), pack.get("both.ogg"));  // decoded afresh each time
  pack.save(path("items.dat"));
  EXPECT_EQ(hex(read_file(path("items.dat"))), hex(head(1) + entry("memory", "m")));
}

TEST_F(PackTest, LoadAllOfTwoPacksHoldsBoth) {
  write("one.dat", head(2) + entry("shared", "from one") + entry("only1", "1"));
  write("two.dat", head(2) + entry("only2", "2") + entry("shared", "from two"));
  ResourceFile pack("k");
  pack.load(path("one.dat"));
  pack.load(path("two.dat"));
  EXPECT_EQ(pack.list(), (std::vector<std::string>{"shared", "only1", "only2"}));
  // A second LOAD_ALL adds to the first. The shared name keeps its first place and takes the later
  // content.
  EXPECT_EQ(pack.get("shared"), "from two");
}

TEST_F(PackTest, SecondIndexLoadKeepsEarlierEntriesReadingTheirOwnFile) {
  // Same layout, different bytes at the same offsets.
  write("one.dat", head(2) + entry("a", "AAAA") + entry("b", "BBBB"));
  write("two.dat", head(2) + entry("b", "bbbb") + entry("c", "cccc"));
  ResourceFile pack("k");
  pack.load(path("one.dat"), LoadPolicy::LOAD_INDEX);
  pack.load(path("two.dat"), LoadPolicy::LOAD_INDEX);
  EXPECT_EQ(pack.fileno->path(), path("two.dat"));
  // Each indexed entry is read from the pack it came from; a read at the same offset in two.dat
  // would give lower-case bytes.
  EXPECT_EQ(pack.get("a"), "AAAA");
  EXPECT_EQ(pack.get("b"), "bbbb");
  EXPECT_EQ(pack.get("c"), "cccc");
  EXPECT_EQ(pack.list(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(PackTest, OtherPolicyValueGivesNothing) {
  ResourceFile pack("k");
  pack.add_memory("a", "b");
  // Set directly, without load's check, a policy other than the two leaves every lookup empty.
  pack.load_policy = 3;
  EXPECT_EQ(pack.get("a"), std::nullopt);
  EXPECT_EQ(pack.get_int("a"), std::nullopt);
  EXPECT_FALSE(pack.exist("a"));
  EXPECT_TRUE(pack.list().empty());
}

TEST(PackValues, GetIntTable) {
  struct Case {
    const char* content;
    std::optional<long long> value;  // nothing: InvalidValue
  };
  // Surrounding whitespace is allowed, a sign may lead, single underscores may sit between digits,
  // and the value must fit a long long; anything else is InvalidValue.
  const Case cases[] = {
      {" 42\n", 42},
      {"1_000", 1000},
      {"-17", -17},
      {"+8", 8},
      {"\t\r\v\f 0 ", 0},
      {"-9223372036854775808", LLONG_MIN},
      {"9223372036854775807", LLONG_MAX},
      {"9223372036854775808", std::nullopt},
      {"4.2", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"-", std::nullopt},
      {"1__0", std::nullopt},
      {"_1", std::nullopt},
      {"1_", std::nullopt},
      {"0x10", std::nullopt},
      {"1 2", std::nullopt},
  };
  for (const Case& c : cases) {
    ResourceFile pack("k");
    pack.add_memory("n", c.content);
    if (c.value) {
      EXPECT_EQ(pack.get_int("n"), c.value) << "'" << c.content << "'";
    } else {
      EXPECT_THROW(pack.get_int("n"), dazuz::InvalidValue) << "'" << c.content << "'";
    }
  }
  ResourceFile pack("k");
  EXPECT_THROW(pack.get_int("absent"), dazuz::MissingKey);
}

TEST(PackValues, BooleanAndString) {
  ResourceFile pack("k");
  pack.add_memory("t", " True\n");
  pack.add_memory("one", "1");
  pack.add_memory("f", "false");
  pack.add_memory("junk", "yes please");
  pack.add_memory("text", "h\xc3\xa9llo");
  // " True\n" reads as true despite the capital letter and the whitespace, and 1 also counts as
  // true.
  EXPECT_EQ(pack.get_boolean("t"), true);
  EXPECT_EQ(pack.get_boolean("one"), true);
  EXPECT_EQ(pack.get_boolean("f"), false);
  EXPECT_THROW(pack.get_boolean("junk"), dazuz::InvalidValue);
  EXPECT_EQ(pack.get_string("text"), "h\xc3\xa9llo");
}

TEST(PackPaths, RespathJoinsTheWorkingFolder) {
  ResourceFile pack("k");
  const fs::path cwd = fs::current_path();
  // Relative names are joined to the current folder, the default argument is ".", and absolute
  // paths come back unchanged.
  EXPECT_EQ(pack._respath("sounds.dat"), (cwd / "sounds.dat").string());
  EXPECT_EQ(pack._respath(), (cwd / ".").string());
  EXPECT_EQ(pack._respath("/abs/pack.dat"), "/abs/pack.dat");
}

TEST_F(PackTest, RelativeNamesAreResolvedAgainstTheWorkingFolderAtEachCall) {
  ResourceFile reader("k");
  {
    testsupport::WorkingFolderScope working_folder(dir_.string());
    ResourceFile pack("k");
    pack.add_memory("a", "b", false, false);
    pack.save("rel.dat");
    // Both calls resolve rel.dat against the folder set for this scope. The reader's content stays
    // available after the scope because LOAD_ALL decoded it at load.
    reader.load("rel.dat");
  }
  EXPECT_TRUE(fs::exists(dir_ / "rel.dat"));
  EXPECT_EQ(reader.get("a"), "b");
}

TEST_F(PackTest, SaveToAnUnopenableTargetFailsBeforeWriting) {
  ResourceFile pack("k");
  // The missing parent folder makes opening the target fail with FileNotFound.
  EXPECT_THROW(pack.save(path("no/such/folder/p.dat")), dazuz::FileNotFound);
}

TEST(PackConstants, Values) {
  EXPECT_EQ(ResourceFileVersion::v1, 1);
  EXPECT_EQ(LoadPolicy::LOAD_ALL, 1);
  EXPECT_EQ(LoadPolicy::LOAD_INDEX, 2);
  ResourceFile pack("k");
  EXPECT_EQ(pack.header, "DIDE");
  EXPECT_EQ(pack.version, 1);
  EXPECT_EQ(pack.load_policy, LoadPolicy::LOAD_ALL);
  EXPECT_EQ(pack.fileno, nullptr);
}

// ---- the process-wide pack ----

TEST(GlobalPack, RegisterReplaceAndRefuse) {
  // Cleared first so a registration from another test does not leak in.
  dazuz::reset_global_resource_file();
  EXPECT_EQ(dazuz::get_global_resource_file(), nullptr);
  auto first = std::make_shared<ResourceFile>("one");
  auto second = std::make_shared<ResourceFile>("two");
  dazuz::set_global_resource_file(first);
  dazuz::set_global_resource_file(second);
  EXPECT_EQ(dazuz::get_global_resource_file(), second);
  // Held by reference: the registrant's later additions are seen.
  second->add_memory("late", "x");
  EXPECT_TRUE(dazuz::get_global_resource_file()->exist("late"));
  try {
    // A null pointer is refused with InvalidArgument and leaves the registered pack in place.
    dazuz::set_global_resource_file(nullptr);
    FAIL() << "no error";
  } catch (const dazuz::InvalidArgument& e) {
    EXPECT_STREQ(e.what(), "\"file\" must be an instance of \"dazuz.ResourceFile\".");
  }
  EXPECT_EQ(dazuz::get_global_resource_file(), second);
  dazuz::reset_global_resource_file();
  EXPECT_EQ(dazuz::get_global_resource_file(), nullptr);
}
