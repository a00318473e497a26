// The achievement store's readers, and the hand-over that records nothing.
#include "core/achievement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "support/recording_speech.h"

namespace ach = core::achievement;
using testing::ElementsAre;

namespace {

// Each test sets the global achievements string directly. The destructor resets the prefs so that
// string does not carry into the next test.
class AchievementStore : public ::testing::Test {
 protected:
  ~AchievementStore() override { core::prefs::reset(); }
};

TEST_F(AchievementStore, ListAndLookUp) {
  struct Case {
    const char* store;
    std::vector<std::string> records;
    std::vector<std::pair<const char*, bool>> unlocked;
  };
  // Records are the store split on "[:]" and kept whole. The table expects a name to count as
  // unlocked only when exactly one record names it before "{}": two "Quitter" records give false,
  // and neither "Quitter forever" nor lower-case "quitter" matches "Quitter".
  const Case cases[] = {
      {"", {""}, {{"", true}, {"Quitter", false}}},
      {"Quitter{}a{}b[:]Pro bomber{}c", {"Quitter{}a{}b", "Pro bomber{}c"}, {{"Quitter", true}, {"Pro bomber", true}}},
      {"Quitter{}a[:]Quitter{}b", {"Quitter{}a", "Quitter{}b"}, {{"Quitter", false}}},
      {"Quitter", {"Quitter"}, {{"Quitter", true}}},
      {"Quitter forever{}x[:]quitter{}y", {"Quitter forever{}x", "quitter{}y"}, {{"Quitter", false}}},
  };
  for (const auto& c : cases) {
    core::prefs::achievements = c.store;
    EXPECT_EQ(ach::list_achievements(), c.records) << c.store;
    EXPECT_EQ(ach::list_achievements(true), c.records) << c.store;
    for (const auto& [name, unlocked] : c.unlocked) EXPECT_EQ(ach::is_unlocked(name), unlocked) << c.store << " " << name;
  }
}

TEST_F(AchievementStore, UnlockRecordsNothing) {
  // Captures anything spoken, so the final empty check shows neither call announced an unlock,
  // whether the name was new or already held.
  testsupport::RecordingSpeechScope speech;
  core::prefs::achievements = "Quitter{}a";
  ach::unlock_achievement("Pro bomber", "Nice job.", "driving bomb expert");
  ach::unlock_achievement("Quitter", "again", "again");
  EXPECT_EQ(core::prefs::achievements, "Quitter{}a");
  EXPECT_FALSE(ach::is_unlocked("Pro bomber"));
  EXPECT_TRUE(speech->spoken.empty());
}

}  // namespace
