// One item of the engine pool: its distance from a listener to its range box,
// the point its sound is placed against, and the cut-off that closes a far
// looping item and reloads it when the listener comes back.
#include <gtest/gtest.h>

#include "dazuz/audio/bass/soundpool.h"
#include "platform/bass/mixer.h"
#include "sound_fixture.h"

using dazuz::audio::bass::SoundPoolItem;
using namespace soundtest;

namespace {

// Every test gets a pack holding a one-second tone named loop.wav.
class Item : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    register_pack({{"loop.wav", tone(1.0)}});
  }
  // A loaded item with steps 5 (pan), 2 (volume), 4 (pitch drop) and start pitch 100.
  static SoundPoolItem placed(SoundPoolItem::Settings settings) {
    settings.filename = "loop.wav";
    settings.pan_step = 5;
    settings.volume_step = 2;
    settings.behind_pitch_decrease = 4;
    settings.start_pitch = 100;
    // Building the item gives it no stream here, so placed() loads one explicitly. Items built
    // straight from settings hold none until an update reloads them.
    SoundPoolItem item(settings);
    EXPECT_TRUE(item.handle.load(item.filename));
    return item;
  }
  static bool playing(const SoundPoolItem& item) {
    return item.handle.handle && item.handle.handle->is_playing();
  }
};

}  // namespace

TEST_F(Item, ADefaultItemIsEmptyAndMeasuresOnTheLeftRightAxisAlone) {
  SoundPoolItem item;
  EXPECT_EQ(item.filename, "");
  for (double v : {item.x, item.y, item.z, item.pan_step, item.volume_step, item.behind_pitch_decrease,
                   item.start_pan, item.start_volume, item.start_pitch, item.start_offset,
                   item.upper_range, item.lower_range, item.left_range, item.right_range,
                   item.backward_range, item.forward_range})
    EXPECT_EQ(v, 0);
  for (bool f : {item.looping, item.is_3d, item.stationary, item.persistent, item.paused}) EXPECT_FALSE(f);
  EXPECT_EQ(item.handle.handle, nullptr);
  // A default item is not 3-D, so only the left-right gap counts: |-3 - 0| = 3, whatever y and z
  // are.
  EXPECT_EQ(item.get_total_distance(-3, 7, 9), 3);
  EXPECT_EQ(item.get_total_distance(5, 0, 0), 5);
  item.update_listener_position(10, 10, 10, 0);  // no stream: nothing
  EXPECT_FALSE(item.handle.is_active());
}

TEST_F(Item, DistanceAndThePointTheSoundIsPlacedAgainst) {
  struct Case {
    const char* what;
    SoundPoolItem::Settings box;
    double lx, ly, lz;
    double distance;
    double pan, volume, pitch;  // as placed
  };
  // Distance is the sum of the per-axis gaps to the nearest point of the box, and pan and volume
  // are that offset times 5 and 2. For the 3-D point, listener (7, 2, -1) against source (10, 0,
  // 0) gives 3 + 2 + 1 = 6, pan 15 and volume -12. Pitch drops to 96 because the source is behind;
  // being above costs nothing. The nearest-corner case gives 7 + 4 = 11, pan -35 and pitch 100,
  // since the corner is ahead.
  const Case cases[] = {
      {"3-D point", {.x = 10, .is_3d = true}, 7, 2, -1, 6, 15, -12, 96},
      {"3-D inside the box",
       {.x = 10, .y = 5, .left_range = 2, .right_range = 3, .backward_range = 1, .forward_range = 1, .is_3d = true},
       11, 5, 0, 0, 0, 0, 100},
      {"3-D outside the box: nearest corner (13, 4, 0)",
       {.x = 10, .y = 5, .left_range = 2, .right_range = 3, .backward_range = 1, .forward_range = 1, .is_3d = true},
       20, 0, 0, 11, -35, -22, 100},
      {"1-D inside", {.x = 10, .left_range = 2, .right_range = 3}, 10, 50, 50, 0, 0, 0, 100},
      {"1-D left of the box: against 8", {.x = 10, .left_range = 2, .right_range = 3}, 2, 0, 0, 6, 30, -12, 100},
      {"1-D right of the box: against 13", {.x = 10, .left_range = 2, .right_range = 3}, 20, 0, 0, 7, -35, -14, 100},
      {"1-D inverted box: against 12, then 8", {.x = 10, .left_range = -2, .right_range = -2}, 9, 0, 0, 1, -5, -2, 100},
      {"stationary", {.x = 50, .stationary = true}, 0, 0, 0, 0, 0, 0, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SoundPoolItem item = placed(c.box);
    EXPECT_EQ(item.get_total_distance(c.lx, c.ly, c.lz), c.distance);
    // The last argument is the rotation, 0 here.
    item.update_listener_position(c.lx, c.ly, c.lz, 0);
    EXPECT_NEAR(item.handle.pan(), c.pan, 1e-4);
    EXPECT_EQ(item.handle.volume(), c.volume);
    EXPECT_NEAR(item.handle.pitch(), c.pitch, 1e-4);
  }
}

TEST_F(Item, RotationIsGivenInDegreesAndOnlyTurnsThreeDimensionalItems) {
  // update takes the listener x, y and z, the rotation in degrees and the cut-off distance.
  SoundPoolItem ahead = placed({.y = 2, .is_3d = true});
  ahead.update(0, 0, 0, 90, 0);  // straight ahead, turned a quarter: on the left
  EXPECT_NEAR(ahead.handle.pan(), -10, 1e-4);
  SoundPoolItem flat = placed({.x = 2});
  flat.update(0, 0, 0, 90, 0);
  // A non-3-D item ignores rotation, so a source 2 to the right stays at pan 10.
  EXPECT_NEAR(flat.handle.pan(), 10, 1e-4);
}

TEST_F(Item, ALoopingItemGivesUpItsStreamBeyondTheCutOffAndTakesItBackWithin) {
  SoundPoolItem item = placed({.looping = true});
  item.handle.play_looped();
  item.update(10, 0, 0, 0, 10);  // exactly at the cut-off: within
  EXPECT_TRUE(playing(item));
  EXPECT_EQ(item.handle.volume(), -20);

  // One unit past the cut-off, the looping item frees its stream, which leaves the mixer with
  // none.
  item.update(11, 0, 0, 0, 10);
  EXPECT_EQ(item.handle.handle, nullptr);
  EXPECT_EQ(platform::bass::mixer::stream_count(), 0u);
  item.update(30, 0, 0, 0, 10);  // still beyond: untouched
  EXPECT_EQ(item.handle.handle, nullptr);

  // Four units from the listener again, now on its right: pan 4·5 = 20 and volume -8. The reloaded
  // stream loops, so it still plays after 2.5 s of a one-second tone.
  item.update(-4, 0, 0, 0, 10);  // back: reloaded, placed and looping
  EXPECT_TRUE(playing(item));
  EXPECT_NEAR(item.handle.pan(), 20, 1e-4);
  EXPECT_EQ(item.handle.volume(), -8);
  clock_.advance(2.5);
  EXPECT_TRUE(playing(item));
}

TEST_F(Item, WithoutACutOffOrWhenNotLoopingNothingIsClosed) {
  SoundPoolItem far_loop = placed({.looping = true});
  // A cut-off of 0 turns closing off, and 500 units to the left clamps the pan to -100.
  far_loop.update(500, 0, 0, 0, 0);
  ASSERT_NE(far_loop.handle.handle, nullptr);
  EXPECT_NEAR(far_loop.handle.pan(), -100, 1e-4);
  SoundPoolItem once = placed({});
  // A non-looping item keeps its stream at any distance.
  once.update(500, 0, 0, 0, 10);
  EXPECT_NE(once.handle.handle, nullptr);
}

TEST_F(Item, ReloadsOfStationaryPausedOffsetAndMissingItems) {
  // A stationary looping item is always within reach; paused it loads but stays silent.
  SoundPoolItem stationary({.filename = "loop.wav", .looping = true, .stationary = true});
  // The item starts without a stream; the update loads it because a stationary item ignores
  // distance.
  stationary.update(1000, 0, 0, 0, 10);
  EXPECT_TRUE(playing(stationary));
  SoundPoolItem paused({.filename = "loop.wav", .looping = true, .stationary = true, .paused = true});
  // A paused item is loaded but not started.
  paused.update(0, 0, 0, 0, 10);
  EXPECT_TRUE(paused.handle.is_active());
  EXPECT_FALSE(playing(paused));

  // The start offset is where a reload starts; one beyond the end starts at 0.
  SoundPoolItem offset({.filename = "loop.wav", .looping = true, .start_offset = 4410, .paused = true});
  // The reload places the new stream at the start offset.
  offset.update(0, 0, 0, 0, 10);
  EXPECT_EQ(offset.handle.handle->position(), 4410u);
  SoundPoolItem beyond({.filename = "loop.wav", .looping = true, .start_offset = 1e9, .paused = true});
  beyond.update(0, 0, 0, 0, 10);
  EXPECT_EQ(beyond.handle.handle->position(), 0u);

  // A name that cannot be loaded turns the item into the default item.
  SoundPoolItem missing({.filename = "missing.wav", .x = 3, .looping = true, .persistent = true});
  // After the reset the item is neither looping nor persistent, which lets a pool clean remove it.
  missing.update(0, 0, 0, 0, 10);
  EXPECT_EQ(missing.filename, "");
  EXPECT_FALSE(missing.looping);
  EXPECT_FALSE(missing.persistent);
  EXPECT_EQ(missing.x, 0);
  EXPECT_EQ(missing.handle.handle, nullptr);
}

TEST_F(Item, ResetFreesTheStreamAndRestoresTheDefaults) {
  SoundPoolItem item = placed({.x = 4, .looping = true, .is_3d = true, .persistent = true});
  item.handle.play_looped();
  // reset frees the stream even while it is playing looped, and it restores every setting.
  item.reset();
  EXPECT_EQ(platform::bass::mixer::stream_count(), 0u);
  EXPECT_EQ(item.handle.handle, nullptr);
  EXPECT_EQ(item.filename, "");
  EXPECT_EQ(item.x, 0);
  EXPECT_FALSE(item.looping || item.is_3d || item.persistent);
}
