// Fades and the pitch bend on real sounds of the audio layer's silent device,
// with the test's manual clock: sleeps advance it, pumps are counted by the
// scripted window.
#include "tools/fade.h"


#include <gtest/gtest.h>

#include "dazuz/audio/bass/soundpool.h"
#include "dazuz/audio/bass/sound_fixture.h"
#include "dazuz/dazuz.h"
#include "support/sound_log.h"
#include "tools/functions.h"
#include "tools/sound_pool.h"

using tools::fade::Sound;

namespace {

class Fade : public soundtest::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    register_pack({{"a.wav", soundtest::tone(5)}});
    ASSERT_TRUE(sound.load("a.wav"));
    sound.play();
  }
  int pumps() const { return engine_->window().pumps; }
  double slept_ms() const { return clock_.slept() * 1000; }
  Sound sound;
};

TEST_F(Fade, DownToMinus40In40StepsOfTheGivenTime) {
  EXPECT_TRUE(tools::fade::fade_sound(sound, -40, 25));
  EXPECT_EQ(sound.volume(), -40);
  EXPECT_EQ(pumps(), 40);
  EXPECT_NEAR(slept_ms(), 40 * 25, 1e-6);
  EXPECT_TRUE(sound.handle->is_playing());  // the fade neither stops nor starts it
}

TEST_F(Fade, UpwardsAndWithoutSleeping) {
  sound.volume(-40);
  EXPECT_TRUE(tools::fade::fade_sound(sound, 0, 25, false));
  EXPECT_EQ(sound.volume(), 0);
  EXPECT_EQ(pumps(), 40);
  EXPECT_EQ(slept_ms(), 0);
}

TEST_F(Fade, AlreadyThereTakesNoStep) {
  sound.volume(-30);
  EXPECT_TRUE(tools::fade::fade_sound(sound, -30, 25));
  EXPECT_EQ(pumps(), 0);
  EXPECT_EQ(slept_ms(), 0);
}

TEST_F(Fade, UnreachableDestinationsEndAtTheNearestWholeDecibel) {
  EXPECT_TRUE(tools::fade::fade_sound(sound, 6, 1));
  EXPECT_EQ(sound.volume(), 0);
  EXPECT_TRUE(tools::fade::fade_sound(sound, -2.4, 1));
  EXPECT_EQ(sound.volume(), -2);
  // Far below hearing the level reads back as silence: the fade stops at its floor.
  sound.volume(-690);
  EXPECT_TRUE(tools::fade::fade_sound(sound, -1e12, 1, false));
  EXPECT_EQ(sound.volume(), -700);
}

TEST_F(Fade, AVolumeThatDoesNotFollowTheStepsEndsTheFade) {
  // A level far below hearing reads back as silence whatever is stepped to.
  const struct {
    double start, dest;
  } cases[] = {{-1000, -40}, {-9.2e18, -40}, {-1000, 0}, {-1e300, -20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    sound.volume(c.start);
    const int pumped = pumps();
    EXPECT_FALSE(tools::fade::fade_sound(sound, c.dest, 25));
    EXPECT_EQ(pumps() - pumped, 1) << "one step that moved nothing";
    EXPECT_EQ(sound.volume(), dazuz::audio::bass::sound::kSilentVolume);
  }
}

TEST_F(Fade, RefusesAtOnceWhatItCannotFade) {
  struct Derived : Sound {};
  Derived derived;
  const Sound& constant = sound;
  int number = 3;
  Sound empty;
  EXPECT_FALSE(tools::fade::fade_sound(derived, -40, 25));
  EXPECT_FALSE(tools::fade::fade_sound(constant, -40, 25));
  EXPECT_FALSE(tools::fade::fade_sound(number, -40, 25));
  EXPECT_FALSE(tools::fade::fade_sound(empty, -40, 25));  // no stream
  auto* backend = dazuz::audio_backend;
  dazuz::audio_backend = nullptr;  // no back-end: no Sound of it
  EXPECT_FALSE(tools::fade::fade_sound(sound, -40, 25));
  dazuz::audio_backend = backend;
  EXPECT_EQ(pumps(), 0);
  EXPECT_EQ(slept_ms(), 0);
  EXPECT_EQ(sound.volume(), 0);
}

TEST_F(Fade, PoolFadeFadesEveryItemsSoundThenSleepsOnce) {
  tools::sound_pool pool;
  const long long a = pool.play_stationary("a.wav", true);
  const long long b = pool.play_stationary_extended("a.wav", true, 0, 0, -10, 100);
  pool.play_stationary("missing.wav", true);  // no stream: skipped
  tools::fade::fade_pool(pool, -40, 25);
  EXPECT_EQ(pool.get_item(a)->handle.volume(), -40);
  EXPECT_EQ(pool.get_item(b)->handle.volume(), -40);
  EXPECT_EQ(pumps(), 40 + 30);
  EXPECT_NEAR(slept_ms(), 25, 1e-6);
  pool.destroy_all();
}

TEST_F(Fade, PoolFadeOnTheEnginesPool) {
  dazuz::audio::bass::SoundPool ambience;
  ambience.play_stationary("a.wav", true);
  tools::fade::fade_pool(ambience, -40, 25);
  EXPECT_EQ(ambience.items.at(0)->handle.volume(), -40);
  tools::fade::fade_pool(ambience, 0, 25);
  EXPECT_EQ(ambience.items.at(0)->handle.volume(), 0);
  EXPECT_NEAR(slept_ms(), 50, 1e-6);

  dazuz::audio::bass::SoundPool empty;
  tools::fade::fade_pool(empty, -40, 25);  // only sleeps
  EXPECT_NEAR(slept_ms(), 75, 1e-6);
}

TEST_F(Fade, BendSlidesThePitchDownThenStops) {
  sound.stop();
  tools::fade::bend_sound(sound);
  EXPECT_NEAR(slept_ms(), 500 * 20, 1e-3);  // 500 steps of 0.2 %, every 20 ms
  EXPECT_EQ(pumps(), 0);                    // no events meanwhile
  EXPECT_FALSE(sound.handle->is_playing());
  EXPECT_LT(sound.pitch(), 0.01);  // ends at the lowest rate, not back at 100
}

TEST_F(Fade, BendWithoutForceDoesNotStartTheSound) {
  std::size_t starts = 0;
  {
    testsupport::SoundLogScope log((dir_ / "sounds.log").string());
    sound.stop();
    tools::fade::bend_sound(sound, 1, 25, false);
    tools::fade::bend_sound(sound, 1, 25, true);
    starts = log.started().size();
  }
  EXPECT_EQ(starts, 1u);  // only the forced bend played it
  EXPECT_NEAR(slept_ms(), 8, 1e-6);
  tools::fade::bend_sound(sound, 1, 0, false);  // a step that never ends the bend: stops at once
  EXPECT_NEAR(slept_ms(), 8, 1e-6);
}

class FadeOut : public Fade {
 protected:
  void SetUp() override {
    Fade::SetUp();
    engine_->window().advance_on_pump(&clock_, 0.005);
  }
};

TEST_F(FadeOut, StepsDownToSilenceThenReleases) {
  // Each pump here takes 5 ms; between pumps it rests up to 5 ms, never past
  // the next step: 100 steps of 1 dB, each on time.
  for (const double step_ms : {10.0, 20.0}) {
    SCOPED_TRACE(step_ms);
    ASSERT_TRUE(sound.load("a.wav"));
    const double start = clock_.now();
    const int pumps_before = pumps();
    const double slept_before = slept_ms();
    tools::fade_sound(sound, step_ms);
    EXPECT_FALSE(sound.is_active());
    const double took_ms = (clock_.now() - start) * 1000;
    EXPECT_NEAR(took_ms, 100 * step_ms, 15) << "within a turn or two";
    EXPECT_NEAR(pumps() - pumps_before, took_ms / 10, 2) << "a pump every 10 ms: 5 of pumping, 5 of rest";
    EXPECT_NEAR(slept_ms() - slept_before, took_ms / 2, 10);
  }
}

TEST_F(FadeOut, AlreadySilentOrEmptyReleasesAtOnce) {
  sound.volume(-100);
  tools::fade_sound(sound, 10);
  EXPECT_FALSE(sound.is_active());
  Sound empty;
  tools::fade_sound(empty, 10);
  ASSERT_TRUE(sound.load("a.wav"));
  sound.volume(-120);
  tools::fade_sound(sound, 10);
  EXPECT_FALSE(sound.is_active());
  EXPECT_EQ(pumps(), 0);
}

}  // namespace
