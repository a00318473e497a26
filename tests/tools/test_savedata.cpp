// The save-data store: its file is byte for byte what python3's standard
// protocol-4 pickler writes for the same map, it reads what that pickler
// writes, and it treats the file as outside input.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "support/temp_folder.h"
#include "tools/data.h"
#include "tools/dirfile.h"
#include "tools/savedata.h"

using tools::savedata;
using tools::savemap;
using tools::savevalue;
using testsupport::TempFolder;

namespace {

// Turns bytes into upper-case hex pairs split by single spaces, the form the expected byte strings
// below are written in; for example the two bytes 0x80 0x04 become "80 04", and no bytes give "".
std::string hex(const std::string& bytes) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += d[b >> 4];
    out += d[b & 15];
  }
  return out;
}

// Reverses hex(): spaces are skipped wherever they fall and each other position starts a two-digit
// pair, so the input must hold whole pairs; std::stoi throws on a pair that is not hex.
std::string unhex(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

// Builds a savemap by calling set in the listed order, so the map's entry order, and with it the
// pickled order, follows the list.
savemap make(std::initializer_list<std::pair<std::string, savevalue>> pairs) {
  savemap m;
  for (const auto& [k, v] : pairs) m.set(k, v);
  return m;
}

std::string json_text(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// The map as a JSON list of [key, value] pairs, for the python side.
std::string json_pairs(const savemap& m) {
  // Pairs are written in the map's own order, and the python side rebuilds its dict in that order,
  // so both picklers see the keys in the same sequence.
  std::string out = "[";
  for (const auto& [k, v] : m) {
    if (out.size() > 1) out += ",";
    out += "[" + json_text(k) + ",";
    if (std::holds_alternative<std::nullptr_t>(v)) out += "null";
    else if (const auto* n = std::get_if<long long>(&v)) out += std::to_string(*n);
    else if (const auto* b = std::get_if<bool>(&v)) out += *b ? "true" : "false";
    else if (const auto* d = std::get_if<double>(&v)) {
      char buf[40];
      // %.17g keeps enough digits for the double to read back as the same value on the python
      // side.
      std::snprintf(buf, sizeof buf, "%.17g", *d);
      out += buf;
      // For 5.0, %.17g prints "5", which json.load would read as an int and pickle as an integer;
      // adding ".0" keeps it a float, while "0.5" and "-1e+300" already hold a '.' or 'e' and are
      // left alone.
      if (std::string(buf).find_first_of(".e") == std::string::npos) out += ".0";  // a float on the python side
    } else out += json_text(std::get<std::string>(v));
    out += "]";
  }
  return out + "]";
}

// Both python modes read the pairs file first; dump and dump-shared pickle a dict built in pair
// order with protocol 4, and check unpickles the file and exits 1, printing the start of what it
// got, if its items differ from the pairs in value or order.
constexpr const char* python_side = R"PY(
import json, pickle, sys
mode, pairs_path, pickle_path = sys.argv[1:4]
with open(pairs_path, encoding="utf-8") as f:
    pairs = [tuple(p) for p in json.load(f)]
if mode in ("dump", "dump-shared"):
    # dump-shared makes equal texts one object, so the pickler writes references.
    canon, d = {}, {}
    for k, v in pairs:
        if mode == "dump-shared" and isinstance(v, str):
            v = canon.setdefault(v, v)
        d[k] = v
    with open(pickle_path, "wb") as f:
        f.write(pickle.dumps(d, protocol=4))
else:
    with open(pickle_path, "rb") as f:
        got = list(pickle.loads(f.read()).items())
    if got != pairs:
        print("python read something else:", got[:3], "...")
        sys.exit(1)
)PY";

// Runs the python side: "dump" / "dump-shared" writes pickle_path from the
// map, "check" checks that pickle_path unpickles to it.
void python(const TempFolder& dir, const std::string& mode, const savemap& m, const std::string& pickle_path) {
  // The script and the pairs go into the caller's folder, every path is shell-quoted, and stderr
  // is merged into out so a python failure shows up in the assertion message.
  const std::string script = dir.write("side.py", python_side);
  const std::string pairs = dir.write("pairs.json", json_pairs(m));
  std::string out;
  const int status = testsupport::run_command("python3 " + testsupport::shell_quote(script) + " " + mode + " " +
                                                  testsupport::shell_quote(pairs) + " " +
                                                  testsupport::shell_quote(pickle_path) + " 2>&1",
                                              &out);
  ASSERT_EQ(status, 0) << out;
}

// Each call uses a fresh temporary folder, so separate cases never read each other's expected.pkl.
std::string python_pickle(const savemap& m, const std::string& mode = "dump") {
  TempFolder dir;
  const std::string path = dir / "expected.pkl";
  python(dir, mode, m, path);
  return dir.read("expected.pkl");
}

std::string text_of(std::size_t n, char c = 'x') { return std::string(n, c); }

}  // namespace

// The exact bytes for the small cases, as given for the save file's format.
TEST(SaveFormat, SmallMapsHaveTheseExactBytes) {
  // Each case is checked twice against the same hex: once for this writer and once for python3's
  // pickler, so the table is tied to the standard format and not only to this code.
  struct Case {
    const char* name;
    savemap map;
    const char* bytes;
  };
  const Case cases[] = {
      {"empty", {}, "80 04 7D 94 2E"},
      {"coins", make({{"coins", 5LL}}), "80 04 95 0E 00 00 00 00 00 00 00 7D 94 8C 05 63 6F 69 6E 73 94 4B 05 73 2E"},
      {"empty texts", make({{"name", std::string()}, {"motdhash", std::string()}}),
       "80 04 95 1C 00 00 00 00 00 00 00 7D 94 28 8C 04 6E 61 6D 65 94 8C 00 94 8C 08 6D 6F 74 64 68 61 73 68 94 "
       "68 02 75 2E"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(tools::pickle_map(c.map)), c.bytes) << c.name;
    EXPECT_EQ(hex(python_pickle(c.map)), c.bytes) << c.name << " (python3)";
  }
}

TEST(SaveFormat, IntegerAndTextForms) {
  // The values sit on either side of the integer-form limits: 250 and 300 on each side of one
  // unsigned byte, -3 as a negative, and 2147483648 and -2147483649 just outside the 32-bit signed
  // range.
  struct Case {
    savevalue value;
    const char* bytes;  // the value's own bytes in a one-entry map under key "v"
  };
  const Case cases[] = {
      {250LL, "4B FA"},
      {300LL, "4D 2C 01"},
      {-3LL, "4A FD FF FF FF"},
      {2147483648LL, "8A 05 00 00 00 80 00"},
      {-2147483649LL, "8A 05 FF FF FF 7F FF"},
      {nullptr, "4E"},
  };
  for (const auto& c : cases) {
    const std::string bytes = tools::pickle_map(make({{"v", c.value}}));
    // A one-entry map under key "v" has 17 bytes ahead of the value (11 for the protocol and frame
    // header, 2 for the empty map and its memo, 4 for the one-letter key and its memo) and 2 after
    // it (the item-setting opcode and STOP), so this cuts out just the value's bytes.
    const std::string value = bytes.substr(11 + 2 + 4, bytes.size() - 17 - 2);
    EXPECT_EQ(hex(value), c.bytes);
  }
  // Reads the opcode at the same offset 17, where the text value starts; 255 and 256 characters
  // lie on the two sides of the short text form's one-byte length.
  const auto opcode_of_text = [](std::size_t n) {
    return static_cast<unsigned char>(tools::pickle_map(make({{"v", text_of(n)}}))[11 + 2 + 4]);
  };
  EXPECT_EQ(opcode_of_text(255), 0x8C);  // SHORT_BINUNICODE
  EXPECT_EQ(opcode_of_text(256), 0x58);  // BINUNICODE
}

// Every form the writer has, compared with python3's pickler byte for byte.
TEST(SaveFormat, SameBytesAsPythonsPickler) {
  // Each case builds its map lazily so the large ones are only made when their turn comes; every
  // map is pickled by both writers and must also read back equal through our reader.
  std::vector<std::pair<std::string, std::function<savemap()>>> cases = {
      {"integers", [] {
         savemap m;
         // Covers the limits of every integer width from one byte up to the full signed 64-bit
         // range, with both signs.
         const long long values[] = {0,     1,         255,        256,        65535,       65536,
                                     -1,    -3,        -256,       2147483647, -2147483648, 2147483648LL,
                                     -2147483649LL, 1LL << 40, -(1LL << 40), 9223372036854775807LL,
                                     -9223372036854775807LL - 1};
         int i = 0;
         for (long long v : values) m.set("int" + std::to_string(i++), v);
         return m;
       }},
      {"texts and no value", [] {
         savemap m;
         // Mixes two-, three- and four-byte UTF-8 characters, so text lengths are counted in
         // bytes, not characters.
         m.set("name", std::string("Zoë Ærøskøbing ✓ 𝄞"));
         m.set("t255", text_of(255, 'a'));
         m.set("t256", text_of(256, 'b'));
         m.set("none", nullptr);
         // Two equal empty texts: as the "empty texts" case shows, the second is written as a
         // reference to the first one's memo slot, not as a new text.
         m.set("blank1", std::string());
         m.set("blank2", std::string());
         return m;
       }},
      {"empty text after slot 255 (LONG_BINGET)", [] {
         savemap m;
         // Every key and value takes a memo slot, so 300 pairs use over 600 slots and the
         // reference for the later empty text needs the long slot form.
         for (int i = 0; i < 300; ++i) m.set("key" + std::to_string(i), "value" + std::to_string(i));
         m.set("blank1", std::string());
         m.set("blank2", std::string());
         return m;
       }},
      {"999 entries", [] {
         savemap m;
         for (int i = 0; i < 999; ++i) m.set("k" + std::to_string(i), static_cast<long long>(i));
         return m;
       }},
      {"1000 entries", [] {
         savemap m;
         for (int i = 0; i < 1000; ++i) m.set("k" + std::to_string(i), static_cast<long long>(i));
         return m;
       }},
      {"2000 entries", [] {
         savemap m;
         for (int i = 0; i < 2000; ++i) m.set("k" + std::to_string(i), static_cast<long long>(i * 7));
         return m;
       }},
      {"2001 entries", [] {
         savemap m;
         for (int i = 0; i < 2001; ++i) m.set("k" + std::to_string(i), "v" + std::to_string(i));
         return m;
       }},
      {"map over 64 KiB (several frames)", [] {
         savemap m;
         // Well over 64 KiB of pickle, so the output is split into several protocol-4 frames and
         // each frame's start and length must match.
         for (int i = 0; i < 3000; ++i) m.set("entry" + std::to_string(i), "some text number " + std::to_string(i * 31));
         return m;
       }},
      {"large texts outside frames", [] {
         savemap m;
         m.set("before", 1LL);
         // Texts of 65536 and 70000 characters are placed between small values, with one of 65535
         // beside them, so the case covers where frames end before a large text and start again
         // after it.
         m.set("big", text_of(70000, 'q'));
         m.set("after", std::string("tail"));
         m.set("exact", text_of(65536, 'r'));
         m.set("justbelow", text_of(65535, 's'));
         m.set("last", 2LL);
         return m;
       }},
      {"large text as the only value", [] { return make({{"big", text_of(100000, 'z')}}); }},
      // What another program may have stored: kept and written back in the same forms.
      {"truth values and floating-point numbers", [] {
         // Values of kinds the writer never makes itself must come back in the same forms, for
         // example 5.0 as a float and not the integer 5.
         return make({{"yes", true}, {"no", false}, {"half", 0.5}, {"whole", 5.0}, {"huge", -1e300}, {"n", 3LL}});
       }},
      {"frame of under 4 bytes after a large text", [] { return make({{"big", text_of(65536, 'z')}, {"k", 1LL}}); }},
  };
  for (const auto& [name, build] : cases) {
    const savemap m = build();
    const std::string ours = tools::pickle_map(m);
    const std::string theirs = python_pickle(m);
    // Comparing sizes first gives a short message on mismatch; the equality is EXPECT_TRUE and not
    // EXPECT_EQ so a failure does not print texts of hundreds of kilobytes.
    EXPECT_EQ(ours.size(), theirs.size()) << name;
    EXPECT_TRUE(ours == theirs) << name;
    EXPECT_EQ(tools::unpickle_map(ours), m) << name;
  }
}

TEST(SaveInterop, PythonReadsOurEncipheredSave) {
  TempFolder dir;
  savedata store(dir / "save.dat", "Mirqelastu");
  store.add("coins", 1234LL);
  store.add("name", std::string("Ada ✓"));
  store.add("motdhash", std::string());
  store.add("mmv", -12LL);
  store.add("nothing", nullptr);
  // The 1500 achievement entries push the pickle past the first 1000-item batch, so the enciphered
  // file spans more than one batch.
  for (int i = 0; i < 1500; ++i) store.add("a" + std::to_string(i), "achievement " + std::to_string(i));
  store.save();

  const std::string enciphered = dir.read("save.dat");
  const std::string plain = tools::pickle_map(store.dic);
  // The enciphered file must be the same length as the plain pickle and differ from it;
  // deciphering it must give exactly pickle_map of the store's map, so save writes that pickle and
  // nothing more.
  ASSERT_EQ(enciphered.size(), plain.size());
  EXPECT_NE(enciphered, plain);
  const std::string deciphered = tools::decrypt(enciphered, "Mirqelastu");
  EXPECT_EQ(deciphered, plain);
  dir.write("plain.pkl", deciphered);
  // The deciphered bytes must also unpickle in python3 to the same pairs in the same order.
  python(dir, "check", store.dic, dir / "plain.pkl");
}

TEST(SaveInterop, WeReadWhatPythonWrites) {
  // Python's pickler, with equal texts shared, writes references to
  // non-empty texts too; enciphered here, the store must load it.
  savemap m;
  // Every third key gets the same text, which dump-shared makes one python object, so the pickler
  // writes memo references to a non-empty text.
  for (int i = 0; i < 2500; ++i) m.set("key" + std::to_string(i), i % 3 == 0 ? savevalue("shared text") : savevalue(static_cast<long long>(i) * -977));
  m.set("big", text_of(80000, 'b'));
  m.set("none", nullptr);
  m.set("large", 1LL << 50);
  const std::string pickled = python_pickle(m, "dump-shared");
  // Proves python actually wrote something different from our writer, or this test would only
  // repeat the round trip.
  ASSERT_NE(pickled, tools::pickle_map(m));  // python wrote references

  TempFolder dir;
  dir.write("save.dat", tools::encrypt(pickled, "key text"));
  savedata store(dir / "save.dat", "key text");
  // A successful load returns no value and replaces the whole map with the file's contents.
  EXPECT_FALSE(store.load().has_value());
  EXPECT_EQ(store.dic, m);
}

TEST(SaveStore, SaveThenLoadKeepsValuesAndOrder) {
  TempFolder dir;
  savedata a(dir / "s", "k");
  a.add("first", 1LL);
  a.add("second", std::string("two"));
  a.add("third", nullptr);
  // Setting an existing key changes its value but leaves it at its first position, so "first" is
  // still entry 0 with 100.
  a.add("first", 100LL);  // keeps its place
  a.save();
  savedata b(dir / "s", "k");
  // A key added before load is gone afterwards: load replaces the map, it does not merge into it.
  b.add("stale", 9LL);
  EXPECT_FALSE(b.load().has_value());
  ASSERT_EQ(b.dic.size(), 3u);
  EXPECT_EQ(b.dic.entries()[0].first, "first");
  EXPECT_EQ(b.get("first"), savevalue(100LL));
  EXPECT_EQ(b.get("second"), savevalue(std::string("two")));
  EXPECT_EQ(b.get("third"), savevalue(nullptr));
  EXPECT_FALSE(b.exists("stale"));
  // get gives an empty optional for a missing key, while a key stored as no value gives a present
  // optional holding nullptr, and exists is true for it.
  EXPECT_FALSE(b.get("absent").has_value());
  EXPECT_TRUE(b.exists("third"));
}

TEST(SaveStore, LoadWithoutFileKeepsTheMap) {
  TempFolder dir;
  savedata s(dir / "none");
  s.add("kept", 1LL);
  // A missing file is not an error: load returns an empty text and leaves the map as it was.
  EXPECT_EQ(s.load(), std::optional<std::string>(""));
  EXPECT_TRUE(s.exists("kept"));
  // A folder is not "no save": treated so, the first save would fail.
  std::filesystem::create_directory(dir / "folder");
  savedata f(dir / "folder");
  f.add("kept", 2LL);
  try {
    f.load();
    ADD_FAILURE() << "a folder loaded";
  } catch (const dazuz::OSError& e) {
    // The OSError's message must name the folder's path, and the map must still hold what was
    // added before the failed load.
    EXPECT_NE(std::string(e.what()).find(dir / "folder"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(f.exists("kept"));
}

TEST(SaveStore, WrongKeyOrDamageFailsAndKeepsTheMap) {
  TempFolder dir;
  savedata s(dir / "s", "right");
  s.add("coins", 5LL);
  s.save();
  savedata other(dir / "s", "wrong");
  other.add("mine", 1LL);
  // A wrong key makes the deciphered bytes unreadable as a pickle, which is a
  // DeserialisationError, and the map keeps its earlier entry.
  EXPECT_THROW(other.load(), tools::DeserialisationError);
  EXPECT_EQ(other.dic, make({{"mine", 1LL}}));
  // An empty file that exists is treated as damaged and throws, unlike a missing file, which loads
  // as nothing.
  dir.write("empty", "");
  savedata e(dir / "empty");
  e.add("mine", 1LL);
  EXPECT_THROW(e.load(), tools::DeserialisationError);
  EXPECT_EQ(e.dic, make({{"mine", 1LL}}));
}

TEST(SaveReader, MalformedFilesAreOneErrorAndKeepTheMap) {
  struct Case {
    const char* name;
    const char* bytes;
  };
  // Each is a whole save file (plain).
  const Case cases[] = {
      {"no bytes", ""},
      {"no protocol", "7D 94 2E"},
      {"protocol 3", "80 03 7D 94 2E"},
      {"ends before STOP", "80 04 7D 94"},
      {"unknown opcode", "80 04 7D 94 5D 2E"},
      {"frame past the end", "80 04 95 FF 00 00 00 00 00 00 00 7D 94 2E"},
      {"short text past the end", "80 04 7D 94 8C 09 61 62 94 4B 01 73 2E"},
      {"text length past the end", "80 04 7D 94 58 FF FF FF 7F 61 2E"},
      {"huge text length", "80 04 7D 94 8D FF FF FF FF FF FF FF FF 61 2E"},
      {"truncated integer", "80 04 7D 94 8C 01 61 94 4A 01 02"},
      {"bad UTF-8", "80 04 7D 94 8C 01 FF 94 4B 01 73 2E"},
      {"surrogate in UTF-8", "80 04 7D 94 8C 03 ED A0 80 94 4B 01 73 2E"},
      {"reference to an empty slot", "80 04 7D 94 68 05 4B 01 73 2E"},
      {"SETITEM without a map", "80 04 8C 01 61 94 4B 01 73 2E"},
      {"SETITEM without a whole pair", "80 04 7D 94 4B 01 73 2E"},
      {"SETITEMS without mark", "80 04 7D 94 8C 01 61 94 4B 01 75 2E"},
      {"SETITEMS odd items", "80 04 7D 94 28 8C 01 61 94 75 2E"},
      {"SETITEMS without a map below", "80 04 28 8C 01 61 94 4B 01 75 2E"},
      {"key not a text", "80 04 7D 94 4B 01 4B 02 73 2E"},
      {"map as a value", "80 04 7D 94 8C 01 61 94 68 00 73 2E"},
      {"second map", "80 04 7D 94 7D 94 2E"},
      {"top level not a map", "80 04 4B 01 2E"},
      {"leftover below the map", "80 04 4B 01 7D 94 2E"},
      {"open mark at STOP", "80 04 7D 94 28 2E"},
      {"memoize on empty stack", "80 04 94 2E"},
      {"negative LONG4 length", "80 04 7D 94 8C 01 61 94 8B FF FF FF FF 73 2E"},
      {"integer beyond 64 bits", "80 04 7D 94 8C 01 61 94 8A 09 00 00 00 00 00 00 00 00 01 73 2E"},
  };
  // One folder serves every case; each case rewrites the same file before a new store loads it.
  TempFolder dir;
  for (const auto& c : cases) {
    dir.write("bad", unhex(c.bytes));
    savedata s(dir / "bad");
    s.add("kept", 7LL);
    try {
      s.load();
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const tools::DeserialisationError&) {
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.name << ": another error: " << e.what();
    }
    EXPECT_EQ(s.dic, make({{"kept", 7LL}})) << c.name;
  }
}

TEST(SaveReader, AcceptsEveryFormTheWriterCanUse) {
  // Unframed, an empty group, duplicates (later value, first place), texts
  // and integers in their longer forms, references to non-empty texts, bytes
  // after STOP.
  const std::string bytes = unhex(
      "80 04 7D 94 28 75"                        // empty group
      " 28 58 01 00 00 00 61 94 4D 05 00"        // "a" = 5 as BINUNICODE / BININT2
      " 8D 01 00 00 00 00 00 00 00 62 94 8B 01 00 00 00 FF"  // "b" = -1 as BINUNICODE8 / LONG4
      " 95 05 00 00 00 00 00 00 00"              // a frame in the middle
      " 8C 01 63 94 6A 01 00 00 00"              // "c" = the text of slot 1 ("a")
      " 68 01 8A 00 75"                          // "a" again = 0 (LONG1 of no bytes)
      " 2E 00 FF");
  // Of the duplicate "a", the later value 0 wins at its first position, so the order is a, b, c,
  // and the bytes after STOP are ignored.
  const savemap m = tools::unpickle_map(bytes);
  EXPECT_EQ(m, make({{"a", 0LL}, {"b", -1LL}, {"c", std::string("a")}}));
}

TEST(SaveStore, FailedSaveLeavesTheOldFileLoadable) {
  TempFolder dir;
  savedata s(dir / "save", "k");
  s.add("coins", 10LL);
  s.save();
  const std::string before = dir.read("save");

  // A file-size limit makes the write fail part-way (EFBIG), as a full disk would.
  for (int i = 0; i < 5000; ++i) s.add("filler" + std::to_string(i), text_of(40, 'f'));
  // With SIGXFSZ ignored, going past the file-size limit makes the write fail with EFBIG instead
  // of ending the test process.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // 5000 fillers of 40 characters plus their keys make a pickle well over 4096 bytes, so the save
  // must fail part-way through writing.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  EXPECT_THROW(s.save(), dazuz::OSError);
  // The old limit is restored before the checks, so the later reads and saves in this test are not
  // limited.
  setrlimit(RLIMIT_FSIZE, &old);

  EXPECT_EQ(dir.read("save"), before);
  // The folder must hold only the one save file: the failed save leaves no partly written file
  // beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "a temporary file was left";
  savedata again(dir / "save", "k");
  again.load();
  EXPECT_EQ(again.dic, make({{"coins", 10LL}}));

  savedata nowhere(dir / "missing/folder/save");
  nowhere.add("x", 1LL);
  // Saving where the parent folders do not exist throws OSError, and the map keeps its entry.
  EXPECT_THROW(nowhere.save(), dazuz::OSError);
  EXPECT_TRUE(nowhere.exists("x"));
}

// Two processes saving the one file over and over, each loading it after every
// save of its own: every load is whole and one side's (never a failure, never
// a mix of the two), and nothing but the save is left beside it.
TEST(SaveStore, TwoProcessesSavingTakeTurns) {
  TempFolder dir;
  const std::string path = dir / "save";
  constexpr int kSaves = 300;
  // Empty when the load is one side's whole map; else what is wrong.
  const auto check = [&](const savedata& s) -> std::string {
    // A load counts as whole and one-sided only if "who" is a text and all 20 fillers start with
    // that same side's name, so a file mixing the two sides' saves shows as "mixed".
    const savevalue* who = s.dic.find("who");
    if (!who || !std::holds_alternative<std::string>(*who)) return "no side";
    const std::string side = std::get<std::string>(*who);
    for (int k = 0; k < 20; ++k) {
      const savevalue* filler = s.dic.find("filler" + std::to_string(k));
      if (!filler || *filler != savevalue(side + std::string(150, static_cast<char>('a' + k)))) return "mixed";
    }
    return "";
  };
  const auto save_and_load = [&](const std::string& side) -> std::string {
    savedata mine(path, "k");
    // The map is rebuilt before every save with the side's own values, and a fresh store loads the
    // file at once, so any moment where the other process's save is half-visible gets caught.
    for (int n = 1; n <= kSaves; ++n) {
      mine.add("who", side);
      mine.add("coins", static_cast<long long>(n));
      for (int k = 0; k < 20; ++k)
        mine.add("filler" + std::to_string(k), side + std::string(150, static_cast<char>('a' + k)));
      try {
        mine.save();
        savedata loaded(path, "k");
        loaded.load();
        if (std::string wrong = check(loaded); !wrong.empty()) return side + " save " + std::to_string(n) + ": " + wrong;
      } catch (const std::exception& e) {
        return side + " save " + std::to_string(n) + ": " + e.what();
      }
    }
    return "";
  };
  int pipe_fds[2];
  // The pipe carries the child's failure text to the parent, which cannot see the child's
  // assertions.
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe_fds[0]);
    const std::string wrong = save_and_load("child");
    (void)!::write(pipe_fds[1], wrong.data(), wrong.size());
    ::_exit(wrong.empty() ? 0 : 1);
  }
  ::close(pipe_fds[1]);
  const std::string wrong_here = save_and_load("parent");
  std::string wrong_there;
  char buffer[512];
  // Reads until end of file, which comes once the child exits, since the parent has already closed
  // its own write end.
  for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) wrong_there.append(buffer, got);
  ::close(pipe_fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << wrong_there;
  EXPECT_EQ(wrong_here, "");
  EXPECT_EQ(wrong_there, "");
  savedata last(path, "k");
  last.load();
  EXPECT_EQ(check(last), "");
  std::vector<std::string> beside;
  // After both processes finish, only "save" may remain in the folder: no temporary file from
  // either side.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) beside.push_back(e.path().filename());
  EXPECT_EQ(beside, std::vector<std::string>{"save"});
}
