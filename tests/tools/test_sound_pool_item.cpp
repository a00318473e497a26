// The game pool's item on real sounds of the audio layer's silent device: a
// manual clock says when a sound has ended.
#include "tools/sound_pool_item.h"

#include <gtest/gtest.h>

#include "dazuz/audio/bass/sound_fixture.h"

using tools::sound_pool_item;

namespace {

class PoolItem : public soundtest::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    register_pack({{"a.wav", soundtest::tone(0.5)}});
  }
  // An item with the pool's steps, listener at the origin, not started.
  static sound_pool_item make(int dimension, double minx, double maxx, double miny = 0, double maxy = 0,
                              bool looping = false, const std::string& name = "a.wav", bool autoplay = false) {
    return sound_pool_item(name, 7, 0, 0, 0, 0, minx, maxx, miny, maxy, 0, 0, dimension, looping, false, 20, 2,
                           -5, 0, 0, 0, 100, autoplay);
  }
};

TEST_F(PoolItem, ListenerHearsTheNearestPointOfTheBox) {
  auto item = make(1, 2, 6);
  const struct {
    double listener_x, pan, volume;
  } cases[] = {
      {0, 40, -4},    // before minx: heard from 2
      {4, 0, 0},      // inside: the start values
      {10, -80, -8},  // beyond maxx: heard from 6, the far side never matters
      {6, 0, 0},      // on the edge
  };
  for (const auto& c : cases) {
    item.update(c.listener_x, 0, 0, 0);
    EXPECT_NEAR(item.handle.pan(), c.pan, 1e-4) << c.listener_x;
    EXPECT_EQ(item.handle.volume(), c.volume) << c.listener_x;
  }
}

TEST_F(PoolItem, ConstructionPlacesAndStarts) {
  sound_pool_item item("a.wav", 42, 10, 5, 0, 0, 7, 7, 2, 2, 0, 0, 2, false, true, 20, 2, -5, 0, 0, 0, 100, true);
  EXPECT_EQ(item.id, 42);
  EXPECT_TRUE(item.persistent);
  EXPECT_NEAR(item.handle.pan(), -60, 1e-4);
  EXPECT_EQ(item.handle.volume(), -12);
  EXPECT_NEAR(item.handle.pitch(), 95, 1e-3);
  EXPECT_TRUE(item.is_playing());
  clock_.advance(0.6);
  EXPECT_FALSE(item.is_playing());
}

TEST_F(PoolItem, BoxAndStartValuesAreHeardAtTheNextUpdate) {
  auto item = make(0, 0, 0);
  item.update_start_values(-30, -6, 120);
  EXPECT_NEAR(item.handle.pan(), 0, 1e-4);
  item.update(50, 50, 0, 0);  // stationary: wherever the listener is
  EXPECT_NEAR(item.handle.pan(), -30, 1e-4);
  EXPECT_EQ(item.handle.volume(), -6);
  EXPECT_NEAR(item.handle.pitch(), 120, 1e-3);

  item.update_start_values(0, 0, 100);
  item.update_sound(2, 1, 1, -1, -1, 0, 0);
  EXPECT_NEAR(item.handle.pan(), -30, 1e-4);
  item.update(0, 0, 0, 0);
  EXPECT_NEAR(item.handle.pan(), 20, 1e-4);
  EXPECT_EQ(item.handle.volume(), -4);
  EXPECT_NEAR(item.handle.pitch(), 95, 1e-3);
}

TEST_F(PoolItem, LineItemKeepsItsFirstStartPitch) {
  sound_pool_item item("a.wav", 1, 0, 0, 0, 0, 3, 3, 0, 0, 0, 0, 1, false, false, 20, 2, -5, 0, 0, 0, 80, false);
  item.update_start_values(0, 0, 140);
  item.update(1, 0, 0, 0);
  EXPECT_NEAR(item.handle.pitch(), 80, 1e-3);
  EXPECT_NEAR(item.handle.pan(), 40, 1e-4);
}

TEST_F(PoolItem, PauseAndResume) {
  auto once = make(0, 0, 0, 0, 0, false, "a.wav", true);
  EXPECT_FALSE(once.resume());  // not paused
  clock_.advance(1);            // ended
  EXPECT_TRUE(once.pause());    // an ended sound is paused all the same
  EXPECT_TRUE(once.paused);
  EXPECT_TRUE(once.resume());
  EXPECT_TRUE(once.is_playing());  // played once more
  clock_.advance(1);
  EXPECT_FALSE(once.is_playing());

  auto looped = make(0, 0, 0, 0, 0, true, "a.wav", true);
  clock_.advance(0.2);
  EXPECT_TRUE(looped.pause());
  EXPECT_FALSE(looped.is_playing());
  clock_.advance(5);
  EXPECT_TRUE(looped.resume());
  clock_.advance(5);
  EXPECT_TRUE(looped.is_playing());  // looped again
}

TEST_F(PoolItem, MissingSoundMakesASilentItem) {
  auto item = make(2, 3, 3, 0, 0, false, "missing.wav", true);
  EXPECT_FALSE(item.handle.is_active());
  EXPECT_FALSE(item.is_playing());
  EXPECT_FALSE(item.pause());
  EXPECT_FALSE(item.paused);
  item.update(0, 0, 0, 0);
  item.destroy();
}

TEST_F(PoolItem, DestroyFreesTheStream) {
  auto item = make(0, 0, 0, 0, 0, true, "a.wav", true);
  item.destroy();
  EXPECT_FALSE(item.handle.is_active());
  EXPECT_FALSE(item.is_playing());
}

}  // namespace
