// The ambience areas of the level as the player walks right: when each
// starts, how loud and from which side it sounds, when its stream is shut.
#include "core/sound_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "core/player.h"
#include "support/run_harness.h"

namespace src = core::sound_source;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class Ambience : public ::testing::Test {
 protected:
  testsupport::RunHarness run{{.sounds = {{"loopelectric.ogg", 0.1}}}};

  // The level's five areas, the player at square 1.
  void spawn_level() {
    core::player::loc = {1, 0};
    src::spawn_source(0, 530, 0, 15, "birds3.ogg");
    src::spawn_source(515, 1030, 0, 15, "birds2.ogg");
    src::spawn_source(1015, 1230, 0, 15, "cavenight.ogg");
    src::spawn_source(1215, 1530, 0, 15, "lake.ogg");
    src::spawn_source(1515, 3030, 0, 15, "birds.ogg");
  }
  // What an area sounds like with the listener at (x, y): its stream's
  // volume and pan, or nothing when it has none.
  static std::optional<std::pair<int, int>> heard_at(const src::sound_source& s, std::int64_t x,
                                                        std::int64_t y = 0) {
    src::sourcepool().update_listener_2d(static_cast<double>(x), static_cast<double>(y));
    const auto& sound = s.source_sound->handle;
    if (!sound.is_active()) return std::nullopt;
    // The layer keeps pan as a float: read it to the whole step.
    return std::pair{sound.volume(), static_cast<int>(std::lround(sound.pan()))};
  }
};

TEST_F(Ambience, WalkingRightThroughTheFirstTwoAreas) {
  spawn_level();
  const auto& birds3 = *src::sources[0];
  const auto& birds2 = *src::sources[1];
  using P = std::pair<int, int>;
  EXPECT_EQ(heard_at(birds3, 1), (P{0, 0}));
  EXPECT_EQ(heard_at(birds2, 1), std::nullopt);
  EXPECT_EQ(heard_at(birds2, 444), std::nullopt);
  run.forget();
  // The stream starts from its beginning at a gap of 70, still at -100 dB.
  EXPECT_EQ(heard_at(birds2, 445), (P{-100, 100}));
  const auto started = run.heard("birds2.ogg");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_TRUE(started[0].sound.looped);
  const std::tuple<std::int64_t, P, std::optional<P>> walk[] = {
      {466, {0, 0}, P{-98, 100}}, {514, {0, 0}, P{-2, 20}},   {515, {0, 0}, P{0, 0}},
      {530, {0, 0}, P{0, 0}},     {531, {-2, -20}, P{0, 0}}};
  for (const auto& [x, three, two] : walk) {
    EXPECT_EQ(heard_at(birds3, x), three) << x;
    EXPECT_EQ(heard_at(birds2, x), two) << x;
  }
  EXPECT_EQ(heard_at(birds3, 600), (P{-100, -100}));
  EXPECT_EQ(heard_at(birds3, 601), std::nullopt);
}

TEST_F(Ambience, BelowTheListenerAHoleSoundsLowerAndQuieter) {
  core::player::loc = {20, 0};
  src::spawn_source(30, 33, -3, -3, "loopelectric.ogg");
  const auto& item = *src::sources[0]->source_sound;
  src::sourcepool().update_listener_2d(31, 0);
  EXPECT_EQ(item.handle.volume(), -6);
  EXPECT_DOUBLE_EQ(item.handle.pitch(), 96);
}

TEST_F(Ambience, OnlyThePackCountsAndSilentAreasAreHarmless) {
  run.home.write("notinpack.ogg", testsupport::tone(0.1));
  testsupport::WorkingFolderScope here(run.home.path());
  src::spawn_source(0, 10, 0, 0, "notinpack.ogg");
  src::spawn_source(0, 10, 0, 0, "missing.ogg");
  ASSERT_EQ(src::sources.size(), 2u);
  EXPECT_EQ(src::sources[0]->source_sound, nullptr);
  EXPECT_EQ(src::sources[1]->source_sound, nullptr);
  EXPECT_THAT(run.heard(), IsEmpty());
  src::destroy_all_sound_sources();
}

TEST_F(Ambience, DestroyingSilencesAndMayRepeat) {
  spawn_level();
  src::destroy_all_sound_sources();
  src::destroy_all_sound_sources();
  EXPECT_EQ(src::sources.size(), 5u);  // the list keeps them
  for (const auto& s : src::sources) EXPECT_FALSE(s->source_sound->handle.is_active());
  src::sourcepool().update_listener_2d(1, 0);
  EXPECT_FALSE(src::sources[0]->source_sound->handle.is_active());
}

}  // namespace
