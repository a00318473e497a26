// The preferences against a save file in a scratch home folder: where the
// folder lies on each system, first start, the keys and their order in a
// saved file, old and foreign files, damaged files.
#include "core/prefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/settings.h"
#include "platform/system.h"
#include "support/env_scope.h"
#include "support/temp_folder.h"
#include "tools/savedata.h"

namespace prefs = core::prefs;
namespace fs = std::filesystem;
using tools::savevalue;
using Entries = std::vector<std::pair<std::string, savevalue>>;

namespace {

using testsupport::EnvScope;

// Each test runs with HOME pointed at a scratch folder. The preferences are reset both before and
// after it, so no value or store carries from one test into the next. The platform name, which
// some cases set, is put back on teardown.
class PrefsTest : public ::testing::Test {
 protected:
  testsupport::TempFolder home;
  // Declared after home so the folder exists before HOME names it. Members are destroyed in
  // reverse order, so HOME is restored before the folder goes.
  EnvScope home_env{"HOME", home.path()};

  PrefsTest() { prefs::reset(); }
  ~PrefsTest() override {
    prefs::reset();
    platform::reset_platform_name();
  }

  // The save file these tests read and write when no system name is set.
  std::string save_file() const { return home / ".Skelvanto/.dodero.DovevidEzezav"; }

  // Writes a save file holding these entries, under the save key.
  void write_save(const Entries& entries) const {
    // The folder is made first so the store has somewhere to write the file.
    fs::create_directories(home / ".Skelvanto");
    // Enciphered with the same save key the preferences use, so load_prefs can read what is
    // written here.
    tools::savedata store(save_file(), platform::settings::save_key());
    for (const auto& [key, value] : entries) store.add(key, value);
    store.save();
  }
  // The live preferences, in load order, with ttsvoice last.
  static Entries live() {
    // Compared as savevalue pairs, so a number must match a long long entry and a text a string
    // entry. An absent name becomes the null entry rather than an empty string.
    return {{"playlogo", prefs::playlogo},
            {"mcrate", prefs::mcrate},
            {"showruns", prefs::showruns},
            {"firsttime", prefs::firsttime},
            {"coins", prefs::coins},
            {"scoreposts", prefs::scoreposts},
            {"numberofscores", prefs::numberofscores},
            {"name", prefs::name ? savevalue(*prefs::name) : savevalue(nullptr)},
            {"motdhash", prefs::motdhash},
            {"achievements", prefs::achievements},
            {"mmv", prefs::mmv},
            {"ttsvoice", prefs::ttsvoice}};
  }
  // Reads the file back with the save key and expects load to report nothing. The entries come out
  // in the store's order, which the order checks below depend on.
  Entries read_save() const {
    tools::savedata store(save_file(), platform::settings::save_key());
    EXPECT_FALSE(store.load().has_value());
    return {store.dic.begin(), store.dic.end()};
  }
};

// For each system name, savepath must give the folder under the scratch home and make it with any
// missing parents. sd() must then point at the save file in it, using the save key. On Windows a
// set APPDATA decides the folder; without it the folder lies under AppData/Roaming in HOME.
TEST_F(PrefsTest, FolderOfEachSystem) {
  struct Case {
    const char* system;
    std::optional<std::string> appdata;
    std::string folder;  // under the scratch folder
  };
  const Case cases[] = {
      {"Linux", std::nullopt, "/.Skelvanto"},
      {"Darwin", std::nullopt, "/Library/Application Support/Skelvanto"},
      {"Windows", home / "roaming", "/roaming/Skelvanto"},
      {"Windows", std::nullopt, "/AppData/Roaming/Skelvanto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.system) + (c.appdata ? " with APPDATA" : ""));
    // Reset before each case so savepath works the folder out again instead of keeping the one
    // from the case before.
    prefs::reset();
    platform::set_platform_name(c.system);
    // A nullopt case runs with no APPDATA, which is what sends Windows to the fallback under HOME.
    EnvScope appdata("APPDATA", c.appdata);
    EXPECT_EQ(prefs::savepath(), home.path() + c.folder);
    EXPECT_TRUE(fs::is_directory(home.path() + c.folder)) << "made with its parents";
    EXPECT_EQ(prefs::sd().fn, home.path() + c.folder + "/.dodero.DovevidEzezav");
    EXPECT_EQ(prefs::sd().key, platform::settings::save_key());
  }
}

// On first start load_prefs makes the folder but writes no file, and every preference keeps its
// default. playlogo, showruns and firsttime are 1, mcrate 250, numberofscores 10, coins and mmv 0,
// the texts empty.
TEST_F(PrefsTest, FirstStartMakesTheFolderAndKeepsTheDefaults) {
  ASSERT_FALSE(fs::exists(home / ".Skelvanto"));
  prefs::load_prefs();
  EXPECT_TRUE(fs::is_directory(home / ".Skelvanto"));
  EXPECT_FALSE(fs::exists(save_file())) << "nothing is written before the first save";
  EXPECT_EQ(live(), (Entries{{"playlogo", 1LL},
                             {"mcrate", 250LL},
                             {"showruns", 1LL},
                             {"firsttime", 1LL},
                             {"coins", 0LL},
                             {"scoreposts", 0LL},
                             {"numberofscores", 10LL},
                             {"name", std::string()},
                             {"motdhash", std::string()},
                             {"achievements", std::string()},
                             {"mmv", 0LL},
                             {"ttsvoice", std::string()}}));
}

// The file's key order differs from the load order in live(). The values changed before the save,
// a negative mmv and a text holding CR LF among them, appear in their places. After a reset and a
// fresh load they come back unchanged.
TEST_F(PrefsTest, SaveWritesTheTwelveKeysInSaveOrder) {
  prefs::coins = 75;
  prefs::name = "Robin";
  prefs::mmv = -12;
  prefs::motdhash = "Hello\r\nthere";
  prefs::save_prefs();
  EXPECT_EQ(read_save(), (Entries{{"playlogo", 1LL},
                                  {"scoreposts", 0LL},
                                  {"showruns", 1LL},
                                  {"firsttime", 1LL},
                                  {"mcrate", 250LL},
                                  {"achievements", std::string()},
                                  {"coins", 75LL},
                                  {"mmv", -12LL},
                                  {"ttsvoice", std::string()},
                                  {"name", std::string("Robin")},
                                  {"motdhash", std::string("Hello\r\nthere")},
                                  {"numberofscores", 10LL}}));
  // Enciphered: no key name is readable in the file, which does not read without the key.
  EXPECT_EQ(home.read(".Skelvanto/.dodero.DovevidEzezav").find("playlogo"), std::string::npos);
  // A store given no key fails on this file with DeserialisationError, which shows the file is not
  // kept in the plain form.
  tools::savedata plain(save_file());
  EXPECT_THROW(plain.load(), tools::DeserialisationError);

  // And read back by a fresh process.
  prefs::reset();
  prefs::load_prefs();
  EXPECT_EQ(prefs::coins, 75);
  EXPECT_EQ(prefs::name, std::optional<std::string>("Robin"));
  EXPECT_EQ(prefs::mmv, -12);
  EXPECT_EQ(prefs::motdhash, "Hello\r\nthere");
}

// A file with no mmv still loads every other key, and mmv stays at 0. The stored ttsvoice is not
// taken, so it stays empty.
TEST_F(PrefsTest, OldFileWithoutMmvLoadsTheRest) {
  write_save({{"playlogo", 0LL}, {"mcrate", 320LL}, {"showruns", 0LL}, {"firsttime", 0LL}, {"coins", 1234LL},
              {"scoreposts", 3LL}, {"numberofscores", 25LL}, {"name", std::string("Sam")},
              {"motdhash", std::string("old news")}, {"achievements", std::string("a|b")},
              {"ttsvoice", std::string("ignored voice")}});
  prefs::load_prefs();
  // mmv missing: the default; ttsvoice never loaded.
  EXPECT_EQ(live(), (Entries{{"playlogo", 0LL},
                             {"mcrate", 320LL},
                             {"showruns", 0LL},
                             {"firsttime", 0LL},
                             {"coins", 1234LL},
                             {"scoreposts", 3LL},
                             {"numberofscores", 25LL},
                             {"name", std::string("Sam")},
                             {"motdhash", std::string("old news")},
                             {"achievements", std::string("a|b")},
                             {"mmv", 0LL},
                             {"ttsvoice", std::string()}}));
}

// Keys the game does not know are kept in the store and written back where they stood, and coins
// is updated in its place. The keys the file lacked are appended after them in save order: 3 old
// keys plus 11 new ones gives 14 entries.
TEST_F(PrefsTest, UnknownKeysSurviveASaveInTheirPlace) {
  write_save({{"extra", std::string("kept")}, {"coins", 5LL}, {"later", 9LL}});
  prefs::load_prefs();
  prefs::coins += 1;
  prefs::save_prefs();
  const Entries saved = read_save();
  ASSERT_EQ(saved.size(), 14u);
  EXPECT_EQ(saved[0], (std::pair<std::string, savevalue>{"extra", std::string("kept")}));
  EXPECT_EQ(saved[1], (std::pair<std::string, savevalue>{"coins", 6LL})) << "an old key keeps its place";
  EXPECT_EQ(saved[2], (std::pair<std::string, savevalue>{"later", 9LL}));
  EXPECT_EQ(saved[3].first, "playlogo") << "new keys follow in save order";
  EXPECT_EQ(saved[13].first, "numberofscores");
}

// A value of the wrong kind for a known key fails the whole file, even after good values, and
// nothing is taken from it. coins keeps the 99 set before the load, and the file stays byte for
// byte. An mcrate outside 50 to 600 falls back to 250, and a null name means no name. A double or
// a truth value is taken only when it is exactly a whole number within long long: -2^63 fits, 2^63
// does not.
TEST_F(PrefsTest, StoredValuesOfTheWrongKindMakeTheFileDamaged) {
  struct Case {
    const char* name;
    Entries stored;
    bool damaged;
    long long coins, mcrate;
    std::optional<std::string> player;
  };
  const Case cases[] = {
      {"coins stored as text", {{"coins", std::string("9000")}}, true, 0, 0, ""},
      {"a number for a text", {{"motdhash", 7LL}}, true, 0, 0, ""},
      {"no value for a number", {{"coins", 5LL}, {"mmv", nullptr}}, true, 0, 0, ""},
      {"no value for a text", {{"achievements", nullptr}}, true, 0, 0, ""},
      {"a number for the name", {{"name", 4LL}}, true, 0, 0, ""},
      {"a text for a switch, after good values", {{"coins", 5LL}, {"playlogo", std::string("1")}}, true, 0, 0, ""},
      {"speech rate too high: the default", {{"mcrate", 601LL}}, false, 99, 250, ""},
      {"speech rate too low: the default", {{"mcrate", 49LL}}, false, 99, 250, ""},
      {"speech rate at its bottom", {{"mcrate", 50LL}}, false, 99, 50, ""},
      {"speech rate at its top", {{"mcrate", 600LL}}, false, 99, 600, ""},
      {"a cancelled name prompt: no name", {{"name", nullptr}}, false, 99, 250, std::nullopt},
      {"an unknown key of any kind", {{"extra", nullptr}, {"coins", 12LL}}, false, 12, 250, ""},
      // A number of another kind is taken when it is a whole number exactly.
      {"coins as 5.0", {{"coins", 5.0}}, false, 5, 250, ""},
      {"coins as true", {{"coins", true}}, false, 1, 250, ""},
      {"the speech rate as 300.0", {{"mcrate", 300.0}}, false, 99, 300, ""},
      {"coins as -2^63", {{"coins", -9223372036854775808.0}}, false, std::numeric_limits<long long>::min(), 250, ""},
      {"coins as 5.5", {{"coins", 5.5}}, true, 0, 0, ""},
      {"coins as 2^63, past the range", {{"coins", 9223372036854775808.0}}, true, 0, 0, ""},
      {"coins not a number", {{"coins", std::numeric_limits<double>::quiet_NaN()}}, true, 0, 0, ""},
      {"coins infinite", {{"coins", std::numeric_limits<double>::infinity()}}, true, 0, 0, ""},
      {"a truth value for a text", {{"motdhash", true}}, true, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prefs::reset();
    write_save(c.stored);
    const std::string before = home.read(".Skelvanto/.dodero.DovevidEzezav");
    prefs::coins = 99;  // a missing key leaves this
    // A damaged case must throw, must name the file and "damaged", and must leave both memory and
    // the file as they were; it then skips the value checks.
    if (c.damaged) {
      try {
        prefs::load_prefs();
        ADD_FAILURE() << "loaded";
      } catch (const tools::DeserialisationError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(save_file()), std::string::npos) << what;
        EXPECT_NE(what.find("damaged"), std::string::npos) << what;
      }
      EXPECT_EQ(prefs::coins, 99) << "nothing taken from a damaged file";
      EXPECT_EQ(home.read(".Skelvanto/.dodero.DovevidEzezav"), before);
      continue;
    }
    prefs::load_prefs();
    EXPECT_EQ(prefs::coins, c.coins);
    EXPECT_EQ(prefs::mcrate, c.mcrate);
    EXPECT_EQ(prefs::name, c.player);
  }
  // No name is saved as no value.
  prefs::reset();
  prefs::name = std::nullopt;
  prefs::save_prefs();
  const Entries saved = read_save();
  // The name entry is looked up by key rather than by place, since only the last key's place is
  // fixed here.
  EXPECT_EQ(saved.back().first, "numberofscores");
  bool found = false;
  for (const auto& [key, value] : saved) {
    if (key == "name") {
      found = true;
      EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(value));
    }
  }
  EXPECT_TRUE(found);
}

// add_coins holds at the limits instead of wrapping. most - 7 plus 53 stays at most, and least + 1
// plus -2 stays at least. Sums inside the range are plain: least plus most gives -1, and most
// minus 1 gives most - 1.
TEST_F(PrefsTest, CoinsHoldAtTheLimits) {
  constexpr long long most = std::numeric_limits<long long>::max();
  constexpr long long least = std::numeric_limits<long long>::min();
  const struct {
    long long before, amount, after;
  } cases[] = {{5, 3, 8},          {most - 7, 53, most}, {most, 1, most},   {least, -25, least},
               {least + 1, -2, least}, {most, -1, most - 1}, {least, most, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " + " << c.amount);
    prefs::coins = c.before;
    prefs::add_coins(c.amount);
    EXPECT_EQ(prefs::coins, c.after);
  }
}

// A stored mmv is brought into -20 to 0 on load. -1000 and the long long minimum become -20, 1 and
// the maximum become 0, and -7 is kept as it is.
TEST_F(PrefsTest, MusicVolumeIsBroughtIntoTheKeysRange) {
  const struct {
    long long stored, loaded;
  } cases[] = {{-1000, -20},
               {std::numeric_limits<long long>::min(), -20},
               {-800, -20},
               {-21, -20},
               {-20, -20},
               {-7, -7},
               {0, 0},
               {1, 0},
               {std::numeric_limits<long long>::max(), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    prefs::reset();
    write_save({{"mmv", c.stored}});
    prefs::load_prefs();
    EXPECT_EQ(prefs::mmv, c.loaded);
  }
}

// Three kinds of bad bytes each make load_prefs throw DeserialisationError naming the file and
// "damaged", and coins keeps its default of 0.
TEST_F(PrefsTest, DamagedFileFailsLoadWithAClearError) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // fn is set to other.sav before the save, so the bytes enciphered under another key land there
  // and can be copied into the save file as one case.
  tools::savedata other_key("unused", "another key");
  other_key.add("coins", 5LL);
  fs::create_directories(home / ".Skelvanto");
  const std::string elsewhere = home / "other.sav";
  other_key.fn = elsewhere;
  other_key.save();
  // An empty file stands for one cut short.
  const Case cases[] = {
      {"not a save file", "this is not a save file at all"},
      {"written with another key", home.read("other.sav")},
      {"cut short", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prefs::reset();
    home.write(".Skelvanto/.dodero.DovevidEzezav", c.bytes);
    try {
      prefs::load_prefs();
      ADD_FAILURE() << "a damaged file loaded";
    } catch (const tools::DeserialisationError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(save_file()), std::string::npos) << what;
      EXPECT_NE(what.find("damaged"), std::string::npos) << what;
    }
    EXPECT_EQ(prefs::coins, 0);
  }
}

// A load that fails leaves the store as it was: a caller that catches the
// error and saves writes back what the store held (keys of a newer game
// included), not the damaged file's entries.
TEST_F(PrefsTest, AFailedLoadLeavesTheStoreAsItWas) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Storing playlogo as text is enough to make the whole file damaged, as the wrong-kind cases
  // above show.
  write_save({{"coins", 7LL}, {"playlogo", std::string("1")}, {"from the damaged file", 1LL}});
  const std::string wrong_kind = home.read(".Skelvanto/.dodero.DovevidEzezav");
  const Case cases[] = {
      {"a value of the wrong kind", wrong_kind},
      {"not a save file", "this is not a save file at all"},
      {"cut short", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prefs::reset();
    // Each case starts from a good file holding an unknown key, coins and a name. It is loaded and
    // then saved, so the store holds those 3 keys plus the 10 preferences the file lacked.
    write_save({{"extra", std::string("kept")}, {"coins", 42LL}, {"name", std::string("Robin")}});
    prefs::load_prefs();
    prefs::save_prefs();
    // A snapshot of the store after the good save: the state a failed load must leave alone.
    const Entries held(prefs::sd().dic.begin(), prefs::sd().dic.end());
    const Entries saved = read_save();

    home.write(".Skelvanto/.dodero.DovevidEzezav", c.bytes);
    // The load throws and leaves the store's entries and coins as the good load set them. It
    // writes nothing, so the damaged bytes stay in the file.
    EXPECT_THROW(prefs::load_prefs(), tools::DeserialisationError);
    EXPECT_EQ(Entries(prefs::sd().dic.begin(), prefs::sd().dic.end()), held);
    EXPECT_EQ(prefs::coins, 42);
    EXPECT_EQ(home.read(".Skelvanto/.dodero.DovevidEzezav"), c.bytes) << "loading writes nothing";

    // Saving after the failure writes exactly what the good save wrote, so the damaged file's
    // entries never reach disk.
    prefs::save_prefs();
    EXPECT_EQ(read_save(), saved) << "the save writes what the store held";
  }
  // What the store held is the player's, not the defaults.
  const Entries saved = read_save();
  EXPECT_EQ(saved.at(0), (std::pair<std::string, savevalue>{"extra", std::string("kept")}));
  EXPECT_EQ(saved.at(1), (std::pair<std::string, savevalue>{"coins", 42LL}));
  EXPECT_EQ(saved.at(2), (std::pair<std::string, savevalue>{"name", std::string("Robin")}));
  // 13 is the unknown key plus the twelve preferences.
  EXPECT_EQ(saved.size(), 13u);
}

// A plain file where the folder should be stops load_prefs with OSError, not with the damaged-file
// error.
TEST_F(PrefsTest, AFileInThePlaceOfTheFolderIsAnOSError) {
  home.write(".Skelvanto", "in the way");
  EXPECT_THROW(prefs::load_prefs(), dazuz::OSError);
}

}  // namespace
