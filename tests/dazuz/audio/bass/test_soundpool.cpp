// The engine pool: defaults, the countdown to a clean and what a clean keeps,
// the cut-off for one-shot and looping sounds, the set-up of each kind of
// play, listener and single-sound updates, pause/resume, destroy and look-up.
#include <gtest/gtest.h>

#include "dazuz/audio/bass/soundpool.h"
#include "platform/bass/mixer.h"
#include "sound_fixture.h"

using dazuz::audio::bass::PlayResult;
using dazuz::audio::bass::SoundPool;
using dazuz::audio::bass::SoundPoolItem;
using namespace soundtest;

namespace {

// Every test starts with a fresh pool and a pack of a 0.1 s and a 1.0 s tone, so the fixture clock
// can finish one while the other plays on.
class BassPool : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    register_pack({{"short.wav", tone(0.1)}, {"long.wav", tone(1.0)}});
  }
  // The null check comes first because waiting, reset and destroyed items hold no stream.
  static bool playing(const SoundPoolItem& item) {
    return item.handle.handle && item.handle.handle->is_playing();
  }

  SoundPool pool;
};

}  // namespace

TEST_F(BassPool, ANewPoolHasTheDefaults) {
  EXPECT_EQ(pool.max_distance, 70);
  EXPECT_EQ(pool.pan_step, 20.0);
  EXPECT_EQ(pool.volume_step, 2.0);
  EXPECT_EQ(pool.behind_pitch_decrease, 4.0);
  EXPECT_TRUE(pool.items.empty());
  EXPECT_EQ(pool.last_listener_x + pool.last_listener_y + pool.last_listener_z + pool.last_rotation, 0);
  EXPECT_EQ(pool.clean_frequency, 3);
  // The first and fourth constructor arguments are max_distance and behind_pitch_decrease; the two
  // between them are not checked here.
  SoundPool custom(10, 5, 1, 2);
  EXPECT_EQ(custom.max_distance, 10);
  EXPECT_EQ(custom.behind_pitch_decrease, 2);
}

// Each play lowers clean_frequency by one and cleans once it reaches 0 or below. A clean that
// removes something puts it back to 3; one that removes nothing leaves it, so every later play
// cleans until something finishes. Trace: 3, 2, 1, then 0 triggers a clean that removes the short
// tone and restores 3.
TEST_F(BassPool, EveryThirdPlayCleansAndACleanThatRemovesNothingKeepsCleaning) {
  ASSERT_TRUE(pool.play_stationary("short.wav"));
  EXPECT_EQ(pool.clean_frequency, 2);
  ASSERT_TRUE(pool.play_stationary("long.wav"));
  EXPECT_EQ(pool.clean_frequency, 1);
  clock_.advance(0.5);  // the short one has finished, the long one plays on
  ASSERT_TRUE(pool.play_stationary("long.wav"));
  EXPECT_EQ(pool.clean_frequency, 3);  // the clean removed the short one
  EXPECT_EQ(pool.items.size(), 2u);

  pool.play_stationary("long.wav");
  pool.play_stationary("long.wav");
  pool.play_stationary("long.wav");  // cleans, removes nothing: all play
  // From 3 these three plays take the counter to 2, 1 and 0, and the third play's clean finds
  // nothing finished.
  EXPECT_EQ(pool.clean_frequency, 0);
  EXPECT_EQ(pool.items.size(), 5u);
  pool.play_stationary("long.wav");  // cleans again
  EXPECT_EQ(pool.clean_frequency, -1);
  EXPECT_EQ(pool.items.size(), 6u);
}

TEST_F(BassPool, ACleanRemovesFinishedItemsOnlyAndVisitsEachOnce) {
  pool.clean_frequency = 100;  // no clean while the scene is set
  for (int i = 0; i < 2; ++i) pool.play_stationary("short.wav");
  // The arguments after the name are looping and then persistent, as the later calls show.
  auto looping = pool.play_stationary("short.wav", true);
  for (int i = 0; i < 2; ++i) pool.play_stationary("short.wav");
  auto persistent = pool.play_stationary("short.wav", false, true);
  // Half a second finishes every 0.1 s tone except the looping one; the persistent one finishes
  // too but must be kept.
  clock_.advance(0.5);
  auto paused = pool.play_stationary("long.wav");
  ASSERT_TRUE(pool.pause_sound(*paused));
  auto playing_now = pool.play_stationary("long.wav");
  pool.play_stationary("missing.wav");  // silent: holds no stream
  ASSERT_EQ(pool.items.size(), 9u);  // four finished, one silent, four to keep

  // clean_unused does not count down by itself. Called with the counter at 0, it removes five
  // items and restores 3.
  pool.clean_frequency = 0;
  pool.clean_unused();
  EXPECT_EQ(pool.clean_frequency, 3);
  // The surviving items keep their order of creation.
  std::vector<std::shared_ptr<SoundPoolItem>> expected{looping.item, persistent.item, paused.item,
                                                       playing_now.item};
  EXPECT_EQ(pool.items, expected);
  pool.clean_frequency = 0;
  pool.clean_unused();  // nothing more to remove
  // A clean that removes nothing leaves the counter where it was, here 0.
  EXPECT_EQ(pool.clean_frequency, 0);
  EXPECT_EQ(pool.items, expected);
}

TEST_F(BassPool, OneShotsBeyondTheCutOffAreRefusedAndLoopsWaitForTheListener) {
  // A one-shot 71 units away, with max_distance 70, returns -2 and adds no item, yet still lowers
  // the counter from 3 to 2.
  PlayResult far = pool.play_2d("long.wav", 0, 0, 71, 0, false);
  EXPECT_TRUE(far == -2);
  EXPECT_TRUE(pool.items.empty());
  EXPECT_EQ(pool.clean_frequency, 2);  // counted all the same
  // Exactly 70 units is within reach, and 70·2 = 140 clamps the volume to -100.
  PlayResult edge = pool.play_2d("long.wav", 0, 0, 70, 0, false);
  ASSERT_TRUE(edge);
  EXPECT_TRUE(playing(*edge));
  EXPECT_EQ(edge->handle.volume(), -100);

  pool.last_rotation = 33;
  // A looping sound 71 units away is still added, with no stream, and the listener position it was
  // given is stored for later updates.
  PlayResult waiting = pool.play_2d("long.wav", 5, 6, 76, 6, true);
  ASSERT_TRUE(waiting);
  EXPECT_EQ(pool.items.back(), waiting.item);
  EXPECT_EQ(waiting->handle.handle, nullptr);
  EXPECT_EQ(pool.last_listener_x, 5);
  EXPECT_EQ(pool.last_listener_y, 6);
  EXPECT_EQ(pool.last_rotation, 33);  // a 2-D play leaves the rotation
  // Moving the listener to 66 units away brings the item within reach, so it loads and plays with
  // pan 66·20 clamped to 100. The 2-D listener update also resets the stored rotation to 0.
  pool.update_listener_2d(10, 6);
  EXPECT_TRUE(playing(*waiting));
  EXPECT_EQ(waiting->handle.volume(), -100);  // 66 away: -132, at the floor
  EXPECT_NEAR(waiting->handle.pan(), 100, 1e-4);
  EXPECT_EQ(pool.last_rotation, 0);

  // A max_distance of 0 turns the cut-off off entirely.
  SoundPool uncut(0);
  EXPECT_TRUE(uncut.play_1d("long.wav", 0, 5000, false));
}

TEST_F(BassPool, ThreeDimensionalPlaysStoreTheRotationWhetherTheyStartOrWait) {
  // Rotation is in degrees here: the source is 2 units ahead of the listener, and a 90 degree turn
  // puts it 2 to the left, giving pan -40.
  auto near = pool.play_3d("long.wav", 1, 2, 3, 1, 4, 3, 90);
  ASSERT_TRUE(near);
  EXPECT_EQ(pool.last_rotation, 90);
  EXPECT_NEAR(near->handle.pan(), -40, 1e-4);  // ahead, turned to the left
  // At 493 units away and looping, the item waits without a stream, yet the 3-D play still stores
  // the listener z and the rotation.
  auto far = pool.play_3d("long.wav", 7, 8, 9, 500, 0, 0, 45, true);
  ASSERT_TRUE(far);
  EXPECT_EQ(far->handle.handle, nullptr);
  EXPECT_EQ(pool.last_listener_z, 9);
  EXPECT_EQ(pool.last_rotation, 45);
}

TEST_F(BassPool, LoadFailuresGiveASilentItemOrMinusOne) {
  // A name missing from the pack still yields an item, only without a stream, so the result tests
  // true.
  auto silent = pool.play_2d("missing.wav", 0, 0, 1, 1, false);
  ASSERT_TRUE(silent);
  EXPECT_FALSE(silent->handle.is_active());
  EXPECT_FALSE(pool.sound_is_active(*silent));
  // With the counter at 1, the next play cleans and removes the silent item, leaving only the new
  // one.
  pool.clean_frequency = 1;
  pool.play_stationary("long.wav");
  EXPECT_EQ(pool.items.size(), 1u);  // the clean took the silent one

  // A pack whose entries cannot be decoded (opened with the wrong key) raises.
  {
    auto writer = std::make_shared<dazuz::packfile::ResourceFile>("right key");
    writer->add_memory("a.wav", tone(0.1), 1, 1);
    writer->save("sounds.dat");
  }
  auto reader = std::make_shared<dazuz::packfile::ResourceFile>("wrong key");
  reader->load("sounds.dat", dazuz::packfile::LoadPolicy::LOAD_INDEX);
  dazuz::set_global_resource_file(reader);
  std::size_t before = pool.items.size();
  // A listed name that fails to decode returns -1 instead of a silent item, for one-shots and
  // looping plays alike, and no item is added.
  EXPECT_TRUE(pool.play_stationary("a.wav") == -1);
  EXPECT_TRUE(pool.play_1d("a.wav", 0, 1, true) == -1);
  EXPECT_EQ(pool.items.size(), before);
}

TEST_F(BassPool, EachKindOfPlaySetsUpItsSound) {
  auto plain = pool.play_stationary("long.wav");
  EXPECT_EQ(plain->handle.pitch(), 100);
  EXPECT_TRUE(plain->stationary);
  // The extended arguments after the name are looping, start offset, pan, volume and pitch.
  auto tuned = pool.play_stationary_extended("long.wav", false, 0, 30, -10, 150);
  EXPECT_NEAR(tuned->handle.pan(), 30, 1e-4);
  EXPECT_EQ(tuned->handle.volume(), -10);
  EXPECT_NEAR(tuned->handle.pitch(), 150, 1e-4);
  auto loud = pool.play_stationary_extended("long.wav", false, 0, 0, 5, 100);
  EXPECT_EQ(loud->handle.volume(), 0);  // a start volume of 0 or more is left alone

  // With the listener at 10 and the source at 12, the source is 2 to the right, giving pan 40 and
  // volume -4. The last argument is the start pitch, which a 1-D item keeps because 1-D placing
  // leaves pitch alone; its behind_pitch_decrease is 0.
  auto one = pool.play_extended_1d("long.wav", 10, 12, 0, 0, false, 0, 0, 0, 80);
  EXPECT_NEAR(one->handle.pan(), 40, 1e-4);
  EXPECT_EQ(one->handle.volume(), -4);
  EXPECT_NEAR(one->handle.pitch(), 80, 1e-4);
  EXPECT_EQ(one->behind_pitch_decrease, 0);
  EXPECT_FALSE(one->is_3d);
  EXPECT_EQ(pool.last_listener_x, 10);

  // The start offset is read back unchanged through the handle's position().
  auto offset = pool.play_stationary_extended("long.wav", false, 8820, 0, 0, 100);
  EXPECT_EQ(offset->handle.handle->position(), 8820u);
  auto beyond = pool.play_stationary_extended("long.wav", false, 1e9, 0, 0, 100);
  EXPECT_EQ(beyond->handle.handle->position(), 0u);  // beyond the end: from the start
  EXPECT_TRUE(playing(*beyond));
}

TEST_F(BassPool, ListenerAndSingleSoundUpdates) {
  SoundPool empty;
  empty.update_listener_2d(9, 9);  // nothing stored on an empty pool
  EXPECT_EQ(empty.last_listener_x, 0);
  // The play stores listener (1, 1); moving the source to (3, 1) puts it 2 to the right, giving
  // pan 40.
  auto item = empty.play_2d("long.wav", 1, 1, 1, 1, true);
  empty.update_sound_2d(*item, 3, 1);  // against the listener the play stored
  EXPECT_NEAR(item->handle.pan(), 40, 1e-4);

  auto area = pool.play_2d("long.wav", 0, 0, 0, 0, true);
  pool.last_rotation = 12;
  // The first four values become the left, right, backward and forward ranges. The call leaves the
  // pool's stored rotation at 12.
  pool.update_sound_range_2d(*area, 0, 10, 0, 5, 0);
  EXPECT_EQ(area->left_range, 0);
  EXPECT_EQ(area->right_range, 10);
  EXPECT_EQ(area->backward_range, 0);
  EXPECT_EQ(area->forward_range, 5);
  EXPECT_EQ(area->lower_range + area->upper_range, 0);
  EXPECT_EQ(pool.last_rotation, 12);
  pool.last_rotation = 0;
  pool.update_sound_2d(*area, -20, 0);  // box from -20 to -10: 10 to the left
  EXPECT_NEAR(area->handle.pan(), -100, 1e-4);
  EXPECT_EQ(area->handle.volume(), -20);
  // At (-15, 3) the listener is within x -20..-10 and y 0..5, so the distance is 0 and pan and
  // volume return to 0.
  pool.update_listener_2d(-15, 3);  // inside the box
  EXPECT_NEAR(area->handle.pan(), 0, 1e-4);
  EXPECT_EQ(area->handle.volume(), 0);

  // The new start values become the sound's values directly, because the listener sits inside the
  // box, where placing adds nothing.
  pool.update_sound_start_values(*area, -30, -6, 90);
  EXPECT_NEAR(area->handle.pan(), -30, 1e-4);
  EXPECT_EQ(area->handle.volume(), -6);
  EXPECT_NEAR(area->handle.pitch(), 90, 1e-4);
  auto stationary = pool.play_stationary("long.wav");
  pool.update_sound_start_values(*stationary, 20, -3, 110);
  EXPECT_NEAR(stationary->handle.pan(), 20, 1e-4);
  EXPECT_EQ(stationary->handle.volume(), -3);
  // On a 1-D item, the start pitch is the pitch it plays at.
  auto one = pool.play_1d("long.wav", 0, 0, false);
  pool.update_sound_start_values(*one, 0, 0, 70);
  EXPECT_NEAR(one->handle.pitch(), 70, 1e-4);
}

TEST_F(BassPool, PauseLosesThePlaceAndResumeStartsAgain) {
  auto item = pool.play_stationary("long.wav");
  clock_.advance(0.5);
  // Pausing stops the stream and rewinds it to 0, so resume plays from the start. A second pause,
  // or a resume of an item that is already playing, returns false.
  EXPECT_TRUE(pool.pause_sound(*item));
  EXPECT_FALSE(playing(*item));
  EXPECT_EQ(item->handle.handle->position(), 0u);
  EXPECT_FALSE(pool.pause_sound(*item));
  EXPECT_TRUE(pool.resume_sound(*item));
  EXPECT_TRUE(playing(*item));
  EXPECT_FALSE(pool.resume_sound(*item));

  clock_.advance(2);  // finished
  // Once the sound has ended, pause reports false and leaves the paused flag unset.
  EXPECT_FALSE(pool.pause_sound(*item));
  EXPECT_FALSE(item->paused);

  // Resumed beyond the cut-off, a looping sound gives up its stream.
  auto loop = pool.play_1d("long.wav", 0, 10, true);
  pool.pause_sound(*loop);
  // Resume places the item again against the stored listener. At 190 units away, beyond
  // max_distance 70, the looping item drops its stream, yet resume still reports success.
  pool.last_listener_x = 200;
  EXPECT_TRUE(pool.resume_sound(*loop));
  EXPECT_EQ(loop->handle.handle, nullptr);
}

TEST_F(BassPool, PauseAllAndResumeAllPassOverItemsWithoutAStream) {
  auto a = pool.play_stationary("long.wav", true);
  auto b = pool.play_2d("long.wav", 0, 0, 2, 0, false);
  auto far = pool.play_1d("long.wav", 0, 100, true);  // waiting: no stream
  // Marking the waiting item paused shows that the bulk calls skip items without a stream:
  // resume_all leaves its flag set.
  far->paused = true;
  pool.pause_all();
  EXPECT_TRUE(a->paused && b->paused);
  EXPECT_FALSE(playing(*a) || playing(*b));
  pool.resume_all();
  EXPECT_TRUE(playing(*a) && playing(*b));
  EXPECT_FALSE(a->paused || b->paused);
  EXPECT_TRUE(far->paused);
}

TEST_F(BassPool, DestroyedItemsFallSilentAndLeaveAtTheNextClean) {
  auto a = pool.play_stationary("long.wav", true, true);
  auto b = pool.play_stationary("long.wav", true);
  // destroy_sound frees the stream and resets the item to the default, clearing its name and its
  // persistent flag, but the item stays in the list.
  EXPECT_TRUE(pool.destroy_sound(*a));
  EXPECT_EQ(a->handle.handle, nullptr);
  EXPECT_EQ(pool.items.size(), 2u);
  EXPECT_EQ(pool.get_source_object(""), a.item);  // a reset item has the empty name
  pool.destroy_all();
  EXPECT_EQ(pool.items.size(), 2u);
  // destroy_all leaves no mixer streams. The items remain until the next clean, and that clean
  // removes the persistent one too, because reset clears that flag.
  EXPECT_EQ(platform::bass::mixer::stream_count(), 0u);
  pool.clean_unused();
  EXPECT_TRUE(pool.items.empty());
  EXPECT_FALSE(b->looping);
}

TEST_F(BassPool, LookUpFindsTheOldestItemOfAName) {
  // Look-up returns the first match in creation order, or nullptr when there is none, and it
  // compares names case-sensitively.
  EXPECT_EQ(pool.get_source_object("long.wav"), nullptr);
  auto first = pool.play_stationary("long.wav");
  pool.play_stationary("short.wav");
  pool.play_stationary("long.wav");
  EXPECT_EQ(pool.get_source_object("long.wav"), first.item);
  EXPECT_EQ(pool.get_source_object("LONG.wav"), nullptr);
}
