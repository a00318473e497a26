// The game pool on real sounds of the audio layer's silent device: ids from
// the shared random source, cleaning, positioned updates, pause and resume.
#include "tools/sound_pool.h"

#include <gtest/gtest.h>

#include "dazuz/audio/bass/sound_fixture.h"
#include "platform/random.h"

using tools::sound_pool;

namespace {

// Each test gets a fresh pool on the silent device, a pack with a half-second and a three-second
// tone, and the shared random source seeded with a fixed value. TearDown empties the pool before
// it restores the default random source and hands over to the base fixture's teardown.
class Pool : public soundtest::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    register_pack({{"a.wav", soundtest::tone(0.5)}, {"long.wav", soundtest::tone(3)}});
    platform::seed_random(6);
  }
  void TearDown() override {
    pool.destroy_all();
    platform::set_random_source({});
    SoundTest::TearDown();
  }
  // Every draw answers `id`; counts the draws.
  void script_ids(long long id) {
    // Every draw must ask for the nine-digit range 100000000..999999999 and always gets `id` back.
    // `draws` counts the calls, so a test can see how many redraws the pool made.
    platform::set_random_source([this, id](long long lo, long long hi) {
      ++draws;
      EXPECT_EQ(lo, 100000000);
      EXPECT_EQ(hi, 999999999);
      return id;
    });
  }
  sound_pool pool;
  int draws = 0;
};

// The default steps are pan 20, volume 2 and a behind-pitch decrease of -5, the same values the
// positioning and item tests pass by hand.
TEST_F(Pool, FreshPool) {
  EXPECT_TRUE(pool.items.empty());
  EXPECT_EQ(pool.pan_step, 20.0);
  EXPECT_EQ(pool.volume_step, 2);
  EXPECT_EQ(pool.behind_pitch_decrease, -5);
  EXPECT_FALSE(pool.is_cleaning);
  EXPECT_EQ(pool.get_item(123456789), nullptr);
}

// The sounds loop, so none ends and is cleaned away during the loop. The pairwise check over all
// items shows the pool never reuses an id it already holds.
TEST_F(Pool, IdsAreNineDigitsAndDistinct) {
  for (int i = 0; i < 50; ++i) {
    long long id = pool.play_stationary("long.wav", true);
    EXPECT_GE(id, 100000000);
    EXPECT_LE(id, 999999999);
  }
  for (std::size_t i = 0; i < pool.items.size(); ++i)
    for (std::size_t j = i + 1; j < pool.items.size(); ++j) EXPECT_NE(pool.items[i]->id, pool.items[j]->id);
}

// No item holds the id yet, so the first draw is accepted with no redraw.
TEST_F(Pool, FirstDrawOnAnEmptyPoolIsTaken) {
  script_ids(555555555);
  EXPECT_EQ(pool.play_stationary("long.wav", true), 555555555);
  EXPECT_EQ(draws, 1);
}

// Every draw returns the id already taken. That gives one draw plus 500 redraws, 501 in all,
// before the pool gives up and returns -1. The new item is still added, under -1. The same happens
// for the next play, so two items share -1. Lookup and destroy take the first match in insertion
// order, so the older item goes first.
TEST_F(Pool, NoFreeIdAfter500RedrawsGivesMinusOne) {
  script_ids(555555555);
  pool.play_stationary("long.wav", true);
  draws = 0;
  EXPECT_EQ(pool.play_stationary("long.wav", true), -1);
  EXPECT_EQ(draws, 501);
  ASSERT_EQ(pool.items.size(), 2u);  // the item is kept, under -1
  EXPECT_EQ(pool.items[1]->id, -1);

  // Two items under -1: destroy reaches the older first.
  pool.play_stationary("a.wav", true);
  auto* older = pool.items[1].get();
  auto* newer = pool.items[2].get();
  EXPECT_EQ(pool.get_item(-1), older);
  EXPECT_TRUE(pool.destroy(-1));
  EXPECT_EQ(pool.get_item(-1), newer);
}

// A non-looping sound that can't load never plays. The same play call's cleaning drops it, so its
// drawn id is already unknown to destroy. A looping one survives a listener update even though it
// isn't playing.
TEST_F(Pool, MissingSounds) {
  const long long once = pool.play_stationary("missing.wav", false);
  EXPECT_GE(once, 100000000);
  EXPECT_TRUE(pool.items.empty());  // dropped by the same call's cleaning
  EXPECT_FALSE(pool.destroy(once));

  const long long looped = pool.play_stationary("missing.wav", true);
  pool.update_listener_2d(3, 3);
  ASSERT_NE(pool.get_item(looped), nullptr);
  EXPECT_FALSE(pool.get_item(looped)->is_playing());
  EXPECT_TRUE(pool.destroy(looped));
  EXPECT_TRUE(pool.items.empty());
}

// Worked case: the listener is at (10,5) and the source at (7,2). dx = -3 gives pan -3·20 = -60.
// The distance 3+3 gives volume -6·2 = -12. The source lies 3 behind, so pitch is 100-5 = 95.
TEST_F(Pool, PlayTwoDWithSixArguments) {
  const long long id = pool.play_2d("a.wav", 10, 5, 7, 2, true);
  const auto* item = pool.get_item(id);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->dimension, 2);
  EXPECT_TRUE(item->looping);
  EXPECT_FALSE(item->persistent);
  EXPECT_EQ(item->minx, 7);
  EXPECT_EQ(item->maxy, 2);
  EXPECT_NEAR(item->handle.pan(), -60, 1e-4);
  EXPECT_EQ(item->handle.volume(), -12);
  EXPECT_NEAR(item->handle.pitch(), 95, 1e-3);
}

// Each play variant runs against a listener at the origin. For "1-D", source -2 gives pan -40,
// volume -4 and pitch left at 100. For "1-D box" the box spans 2..9, so it is heard from its
// nearest point 2: pan 40, volume -4.
TEST_F(Pool, PlayCallsPlaceInTheirDimension) {
  const struct {
    const char* what;
    long long id;
    double pan, volume, pitch;
  } cases[] = {
      {"stationary extended", pool.play_stationary_extended("long.wav", true, 0, -40, -3, 110), -40, -3, 110},
      {"1-D", pool.play_1d("long.wav", 0, -2, true), -40, -4, 100},
      {"1-D box", pool.play_src_1d("long.wav", 0, 2, 9, true), 40, -4, 100},
      {"1-D extended", pool.play_1d_extended("long.wav", 0, 1, true, 0, 10, -1, 90), 30, -3, 90},
      {"2-D box", pool.play_src_2d("long.wav", 0, 0, 0, -1, 1, 3, 8, true), 0, -6, 100},
      {"2-D extended", pool.play_2d_extended("long.wav", 0, 0, 0, 0, -1, true, 0, 0, 0, 100), 0, -2, 95},
      {"3-D", pool.play_3d("long.wav", 0, 0, 0, 0, 1, 0, -1, true), 20, -4, 95},
      {"3-D box", pool.play_src_3d("long.wav", 0, 0, 0, 0, -3, -1, 0, 0, 2, 4, true), -20, -6, 100},
      {"3-D extended", pool.play_3d_extended("long.wav", 0, 0, 0, 0, 0, -1, -1, true, 0, 0, 0, 100), 0, -4, 90},
      {"3-D box extended",
       pool.play_src_3d_extended("long.wav", 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, true, 0, 0, -10, 100), 20, -12, 100},
      {"2-D box extended",
       pool.play_src_2d_extended("long.wav", 5, 5, 0, 0, 10, 0, 10, true, 0, 0, 0, 100), 0, 0, 100},
      {"1-D box extended", pool.play_src_1d_extended("long.wav", 0, -1, -1, true, 0, 0, 0, 100), -20, -2, 100},
  };
  // Streaming `what` into each expectation names the failing case.
  for (const auto& c : cases) {
    const auto* item = pool.get_item(c.id);
    ASSERT_NE(item, nullptr) << c.what;
    EXPECT_NEAR(item->handle.pan(), c.pan, 1e-4) << c.what;
    EXPECT_EQ(item->handle.volume(), c.volume) << c.what;
    EXPECT_NEAR(item->handle.pitch(), c.pitch, 1e-3) << c.what;
  }
}

// update_sound_2d only stores the new place, and pan and volume change at the next listener
// update. Source (3,0) heard from (0,0) gives pan 60 and volume -6. An unknown id is ignored.
TEST_F(Pool, MovesAreHeardOnlyAfterTheListenerUpdate) {
  const long long id = pool.play_2d("long.wav", 0, 0, 0, 0, true);
  const auto* item = pool.get_item(id);
  pool.update_sound_2d(id, 3, 0);
  EXPECT_NEAR(item->handle.pan(), 0, 1e-4);
  EXPECT_EQ(item->handle.volume(), 0);
  pool.update_listener_2d(0, 0);
  EXPECT_NEAR(item->handle.pan(), 60, 1e-4);
  EXPECT_EQ(item->handle.volume(), -6);
  pool.update_sound_2d(987654321, 1, 1);  // absent: nothing happens

  // A stationary sound moved becomes two-dimensional.
  const long long cue = pool.play_stationary("long.wav", true);
  // Moving a stationary sound to (-1,0) switches it to dimension 2, so the next update gives pan
  // -1·20 = -20.
  pool.update_sound_2d(cue, -1, 0);
  pool.update_listener_2d(0, 0);
  EXPECT_EQ(pool.get_item(cue)->dimension, 2);
  EXPECT_NEAR(pool.get_item(cue)->handle.pan(), -20, 1e-4);

  // The other members of the family store their dimension and box.
  pool.update_sound_1d(cue, 2);
  EXPECT_EQ(pool.get_item(cue)->dimension, 1);
  pool.update_sound_src_1d(cue, 1, 4);
  EXPECT_EQ(pool.get_item(cue)->maxx, 4);
  pool.update_sound_src_2d(cue, 1, 2, 3, 4);
  EXPECT_EQ(pool.get_item(cue)->maxy, 4);
  pool.update_sound_3d(cue, 1, 2, 3);
  EXPECT_EQ(pool.get_item(cue)->minz, 3);
  pool.update_sound_src_3d(cue, 1, 2, 3, 4, 5, 6);
  EXPECT_EQ(pool.get_item(cue)->dimension, 3);
  // The listener at (1,3,6) lies inside the box x 1..2, y 3..4, z 5..6, so only the start volume 0
  // remains.
  pool.update_listener_3d(1, 3, 6);
  EXPECT_EQ(pool.get_item(cue)->handle.volume(), 0);  // inside the box
  // The nearest point of the box to (0,0,0) is (1,3,5), so the volume is -(1+3+5)·2 = -18.
  pool.update_listener_1d(0);  // a listener on the line: y and z are 0
  EXPECT_EQ(pool.get_item(cue)->handle.volume(), -2 - 6 - 10);
}

TEST_F(Pool, StartValuesOfAStationarySound) {
  // An unknown id returns false. For a known one, the stored values are heard only at the next
  // listener update, and a stationary sound takes them wherever the listener stands.
  EXPECT_FALSE(pool.update_sound_start_values(987654321, 0, 0, 100));
  const long long id = pool.play_stationary("long.wav", true);
  EXPECT_TRUE(pool.update_sound_start_values(id, 50, -10, 80));
  EXPECT_NEAR(pool.get_item(id)->handle.pan(), 0, 1e-4);
  pool.update_listener_2d(9, 9);
  EXPECT_NEAR(pool.get_item(id)->handle.pan(), 50, 1e-4);
  EXPECT_EQ(pool.get_item(id)->handle.volume(), -10);
  EXPECT_NEAR(pool.get_item(id)->handle.pitch(), 80, 1e-3);
}

// One second later the three half-second sounds that neither loop, persist nor are paused have
// ended. Only `ended` fits that, so cleaning drops it. The persistent one stays though it has
// stopped, and the paused one stays however many updates run.
TEST_F(Pool, CleaningKeepsWhatLoopsPersistsPlaysOrIsPaused) {
  const long long ended = pool.play_stationary("a.wav", false);
  const long long looped = pool.play_stationary("a.wav", true);
  const long long persistent = pool.play_stationary("a.wav", false, true);
  const long long paused = pool.play_stationary("a.wav", false);
  const long long playing = pool.play_stationary("long.wav", false);
  EXPECT_TRUE(pool.pause_sound(paused));
  clock_.advance(1);  // the half-second sounds have ended
  EXPECT_EQ(pool.items.size(), 5u);  // nothing cleans until a play or a listener update
  pool.update_listener_2d(0, 0);
  EXPECT_EQ(pool.get_item(ended), nullptr);
  EXPECT_NE(pool.get_item(looped), nullptr);
  EXPECT_NE(pool.get_item(persistent), nullptr);
  EXPECT_FALSE(pool.get_item(persistent)->is_playing());
  EXPECT_NE(pool.get_item(paused), nullptr);
  EXPECT_NE(pool.get_item(playing), nullptr);

  for (int i = 0; i < 5; ++i) pool.update_listener_2d(0, 0);
  EXPECT_NE(pool.get_item(paused), nullptr);  // survives any number of updates
  // Resumed at t=1, the half-second sound ends by t=2 and is cleaned then. The three-second sound
  // outlives t=2 and is gone by t=5.
  EXPECT_TRUE(pool.resume_sound(paused));
  pool.play_stationary("missing.wav", false);  // a play call cleans too
  EXPECT_NE(pool.get_item(paused), nullptr);   // playing on from where it stopped
  clock_.advance(1);
  pool.update_listener_2d(0, 0);
  EXPECT_EQ(pool.get_item(paused), nullptr);
  clock_.advance(3);
  pool.play_stationary("missing.wav", false);
  EXPECT_EQ(pool.get_item(playing), nullptr);
}

TEST_F(Pool, PauseAndResumeAnswers) {
  // Unknown ids return false for both calls, and resuming a sound that isn't paused also returns
  // false. While paused, the stream position stays put across a second of clock time.
  EXPECT_FALSE(pool.pause_sound(987654321));
  EXPECT_FALSE(pool.resume_sound(987654321));
  const long long id = pool.play_stationary("long.wav", true);
  EXPECT_FALSE(pool.resume_sound(id));  // not paused
  clock_.advance(0.5);
  EXPECT_TRUE(pool.pause_sound(id));
  const auto position = pool.get_item(id)->handle.handle->position();
  clock_.advance(1);
  EXPECT_EQ(pool.get_item(id)->handle.handle->position(), position);
  EXPECT_TRUE(pool.resume_sound(id));
  EXPECT_TRUE(pool.get_item(id)->is_playing());
}

TEST_F(Pool, DestroyAndDestroyAll) {
  // destroy returns true only the first time for an id. destroy_all also removes persistent items,
  // after which no id resolves.
  pool.destroy_all();  // empty: nothing happens
  const long long a = pool.play_stationary("long.wav", true);
  const long long b = pool.play_2d("long.wav", 0, 0, 1, 1, true);
  EXPECT_TRUE(pool.destroy(a));
  EXPECT_FALSE(pool.destroy(a));
  const long long c = pool.play_stationary("long.wav", false, true);
  pool.destroy_all();
  EXPECT_TRUE(pool.items.empty());
  for (long long id : {a, b, c}) EXPECT_EQ(pool.get_item(id), nullptr);
}

// With is_cleaning already set, clean returns without removing anything, so the ended item stays
// until the flag is cleared.
TEST_F(Pool, CleaningDoesNothingWhileAPassRuns) {
  pool.play_stationary("a.wav", false);
  clock_.advance(1);
  pool.is_cleaning = true;
  pool.clean();
  EXPECT_EQ(pool.items.size(), 1u);
  pool.is_cleaning = false;
  pool.clean();
  EXPECT_TRUE(pool.items.empty());
}

TEST_F(Pool, APassEndedByAnErrorStillClearsTheFlag) {
  pool.play_stationary("long.wav", false);
  // The stream is freed behind the item's back: asking it fails.
  platform::bass::BASS_StreamFree(pool.items[0]->handle.handle->handle());
  EXPECT_THROW(pool.clean(), dazuz::BassError);
  EXPECT_FALSE(pool.is_cleaning);
  pool.items.clear();
}

}  // namespace
