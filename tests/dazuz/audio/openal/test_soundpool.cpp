// The OpenAL sound pool on OpenAL Soft's null output: coordinates, the
// listener's facing, freeing finished sounds, pause and resume of all, stop,
// and choosing an HRTF.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "openal_fixture.h"
#include "support/temp_folder.h"

using namespace openal_test;
using oa::SourceState;

namespace {

// Each test gets a started backend, a fresh pool and two generated WAV files in a temporary
// folder. tone lasts 1000 ms and blip 30 ms, so blip ends quickly while tone outlasts most checks.
class OpenALPool : public StartedBackend {
 protected:
  void SetUp() override {
    // The backend is set up first because the pool built next takes the world's listener and
    // registers itself in oa::sound_pools.
    StartedBackend::SetUp();
    pool = std::make_unique<oa::SoundPool>();
    tone = dir.write("tone.wav", tone_wav(1000));
    blip = dir.write("blip.wav", tone_wav(30));
  }
  void TearDown() override {
    // The pool is destroyed before the backend is torn down, the reverse of SetUp, so it leaves
    // oa::sound_pools while the world it points into still exists.
    pool.reset();
    StartedBackend::TearDown();
  }

  // Reads the position straight from OpenAL by the source's AL name, so tests see what the device
  // was told rather than the pool's own record.
  oa::Vec3 al_position(const oa::Source& s) {
    oa::Vec3 p{};
    alGetSource3f(s.al_name(), AL_POSITION, &p[0], &p[1], &p[2]);
    return p;
  }
  // Same direct read for any single-float source parameter such as AL_PITCH or AL_GAIN; v starts
  // at 0.
  float al_float(const oa::Source& s, ALenum param) {
    ALfloat v = 0;
    alGetSourcef(s.al_name(), param, &v);
    return v;
  }

  testsupport::TempFolder dir;
  std::unique_ptr<oa::SoundPool> pool;
  std::string tone, blip;
};

// Degree forms of cos and sin for the expected listener orientations; in float, cosd(90) is a tiny
// non-zero value rather than exactly 0.
float cosd(float degrees) { return std::cos(degrees * std::numbers::pi_v<float> / 180.0f); }
float sind(float degrees) { return std::sin(degrees * std::numbers::pi_v<float> / 180.0f); }

}  // namespace

// A second pool joins oa::sound_pools for as long as it lives and leaves it at the end of its
// scope, leaving only the fixture's pool.
TEST_F(OpenALPool, RegistersItselfWhileItLives) {
  EXPECT_EQ(oa::sound_pools, std::vector<oa::SoundPool*>{pool.get()});
  {
    oa::SoundPool second(0.8f, 20.0f);
    EXPECT_EQ(oa::sound_pools.size(), 2u);
    EXPECT_FLOAT_EQ(second.default_rolloff_factor, 0.8f);
    EXPECT_FALSE(second.all_paused);
    EXPECT_EQ(second.listener, &world->listener());
  }
  EXPECT_EQ(oa::sound_pools, std::vector<oa::SoundPool*>{pool.get()});
}

TEST_F(OpenALPool, PlacesSoundsAtTheMappedPoint) {
  // Engine coordinates map to OpenAL as (x, z, -y), so the point (1, 2, 3) lands at (1, 3, -2).
  // The last three arguments set pitch, gain and rolloff, and the sound is not relative to the
  // listener.
  auto s = pool->play_3d(tone, 1, 2, 3, false, 1.5f, 0.5f, 2.0f);
  EXPECT_EQ(state(*s), SourceState::playing);
  EXPECT_EQ(al_position(*s), (oa::Vec3{1, 3, -2}));
  EXPECT_FLOAT_EQ(al_float(*s, AL_PITCH), 1.5f);
  EXPECT_FLOAT_EQ(al_float(*s, AL_GAIN), 0.5f);
  EXPECT_FLOAT_EQ(al_float(*s, AL_ROLLOFF_FACTOR), 2.0f);
  EXPECT_EQ(al_int(*s, AL_SOURCE_RELATIVE), AL_FALSE);

  struct Case {
    const char* name;
    std::shared_ptr<oa::Source> source;
    oa::Vec3 position;
  };
  // With the same mapping, 1-D uses only x, and 2-D puts y on -z with height 0, so (5, 6) becomes
  // (5, 0, -6). The 3-D point (0, -7, 1) becomes (0, 1, 7).
  const Case cases[] = {
      {"1d", pool->play_1d(tone, -4), {-4, 0, 0}},
      {"2d", pool->play_2d(tone, 5, 6), {5, 0, -6}},
      {"3d defaults", pool->play_3d(tone, 0, -7, 1), {0, 1, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(al_position(*c.source), c.position);
    EXPECT_FLOAT_EQ(al_float(*c.source, AL_PITCH), 1.0f);
    EXPECT_FLOAT_EQ(al_float(*c.source, AL_GAIN), 1.0f);
    // A negative factor (the 1-D and 2-D default) means the pool's own.
    EXPECT_FLOAT_EQ(al_float(*c.source, AL_ROLLOFF_FACTOR), 0.5f);
    EXPECT_EQ(al_int(*c.source, AL_LOOPING), AL_FALSE);
  }

  // Moving a sound is deferred: the new point (7, 8, 9) reaches OpenAL as (7, 9, -8) only when
  // update_audio_system runs.
  pool->update_sound_position(*s, 7, 8, 9);
  EXPECT_EQ(al_position(*s), (oa::Vec3{1, 3, -2}));  // not before the next update
  pool->update_audio_system();
  EXPECT_EQ(al_position(*s), (oa::Vec3{7, 9, -8}));
}

TEST_F(OpenALPool, StationarySoundsSitAtTheListenerAndMayLoop) {
  // The listener is moved off the origin first, so the zero position below shows the sound is
  // placed relative to the listener and not at a world point.
  pool->update_listener_2d(30, 40);
  auto s = pool->play_stationary(blip, true);
  EXPECT_EQ(al_int(*s, AL_SOURCE_RELATIVE), AL_TRUE);
  EXPECT_EQ(al_position(*s), (oa::Vec3{0, 0, 0}));
  EXPECT_EQ(al_int(*s, AL_LOOPING), AL_TRUE);
  // Still playing well after its 30 ms: it loops.
  platform::sleep_ms(120);
  pool->update_audio_system();
  EXPECT_EQ(state(*s), SourceState::playing);
}

TEST_F(OpenALPool, TurnsTheListener) {
  // Because cos 90° in float is not exactly zero, the table uses c90 and compares each of the six
  // floats within 1e-6.
  const float c90 = cosd(90);
  struct Case {
    const char* name;
    std::function<void()> move;
    oa::Vec3 position;
    std::array<float, 6> orientation;
  };
  // Orientation is the at-vector followed by the up-vector. At d degrees the expected at-vector is
  // (cos d, 0, -sin d): 0 faces +x, 90 (also what 1-D and 2-D give) faces -z, 180 faces -x and 270
  // faces +z. A second angle of 90 gives a y component of 1, and up is (0, 1, 0) in every row.
  const Case cases[] = {
      {"2d: faces forward", [&] { pool->update_listener_2d(4, 5); }, {4, 0, -5}, {c90, 0, -1, 0, 1, 0}},
      {"1d", [&] { pool->update_listener_1d(-3); }, {-3, 0, 0}, {c90, 0, -1, 0, 1, 0}},
      {"facing right", [&] { pool->update_listener_3d(1, 2, 3, 0); }, {1, 3, -2}, {1, 0, 0, 0, 1, 0}},
      {"facing left", [&] { pool->update_listener_3d(0, 0, 0, 180); }, {0, 0, 0}, {-1, 0, -sind(180), 0, 1, 0}},
      {"facing backward", [&] { pool->update_listener_3d(0, 0, 0, 270); }, {0, 0, 0}, {cosd(270), 0, 1, 0, 1, 0}},
      {"looking up", [&] { pool->update_listener_3d(0, 0, 0, 90, 90); }, {0, 0, 0}, {c90, 1, -1, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.move();
    // The position must agree in the world's listener object and in OpenAL's own listener state.
    EXPECT_EQ(world->listener().position(), c.position);
    oa::Vec3 p{};
    alGetListener3f(AL_POSITION, &p[0], &p[1], &p[2]);
    EXPECT_EQ(p, c.position);
    std::array<float, 6> o{};
    alGetListenerfv(AL_ORIENTATION, o.data());
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(o[i], c.orientation[i], 1e-6) << i;
  }
}

TEST_F(OpenALPool, ANameFoundNowhereGivesAnUnplayedSource) {
  // A pack holding only another name is registered, so the lookup fails with a pack present and
  // not only with none.
  register_pack({{"other", tone_wav(10)}});
  // A missing file still yields a source object, but one that never played. Nothing is queued on
  // it, the pool does not track it and no lookup finds it.
  auto s = pool->play_3d(dir / "nowhere.wav", 1, 1, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(state(*s), SourceState::unplayed);
  EXPECT_EQ(s->pending(), 0u);
  EXPECT_TRUE(pool->sources.empty());
  EXPECT_EQ(pool->get_source_object(dir / "nowhere.wav"), nullptr);
  // Loader errors reach the caller.
  EXPECT_THROW(pool->play_stationary(dir.write("bad.wav", "RIFF....WAVE")), oa::WaveError);
}

TEST_F(OpenALPool, FinishedOneShotsAreFreedAndThousandsOfPlaysNeverRunTheDeviceDry) {
  // One looping and one one-shot sound. Only the finished one-shot is released, which zeroes its
  // AL name, while the loop keeps playing.
  auto loop = pool->play_stationary(blip, true);
  auto once = pool->play_2d(blip, 1, 1);
  EXPECT_EQ(pool->sources.size(), 2u);
  ASSERT_TRUE(wait_until([&] {
    pool->update_audio_system();
    return once->released();
  }));
  EXPECT_EQ(once->al_name(), 0u);
  EXPECT_FALSE(loop->released());
  EXPECT_EQ(state(*loop), SourceState::playing);

  // The device offers a few hundred sources; a game pumping its frames plays
  // far more sounds than that over a run. After every hundred plays the
  // finished ones are given back before more are played, however long the
  // device's thread takes to play them on a busy machine.
  for (int i = 0; i < 2000; ++i) {
    auto s = pool->play_3d(blip, float(i % 7), 1, 0);
    // Played (on a busy machine the 30 ms blip may have ended already).
    const SourceState played = state(*s);
    // Any of these three states counts as played.
    ASSERT_TRUE(played == SourceState::playing || played == SourceState::stopped ||
                played == SourceState::released)
        << "play " << i;
    // Every hundred plays the test pumps updates until fewer than 50 sources are live, so finished
    // sounds are returned long before the device could run out.
    if (i % 100 == 99) {
      ASSERT_TRUE(wait_until([&] {
        pool->update_audio_system();
        return world->live_sources() < 50;
      })) << "play " << i;
    }
  }
  // At the end only the loop should remain live.
  EXPECT_TRUE(wait_until([&] {
    pool->update_audio_system();
    return world->live_sources() == 1;
  }));
  // The pool forgets what the world freed at its next play.
  pool->play_stationary(blip);
  // play_stationary drops the pool's entries for freed sources, so at most the loop and this new
  // sound remain.
  EXPECT_LE(pool->sources.size(), 2u);
}

TEST_F(OpenALPool, GetSourceObjectGivesTheFirstLiveSourceOfAName) {
  // Two sounds share the name tone, and the blip shows that the lookup matches by name.
  auto first = pool->play_3d(tone, 1, 0, 0);
  auto second = pool->play_3d(tone, 2, 0, 0);
  pool->play_3d(blip, 3, 0, 0);
  EXPECT_EQ(pool->get_source_object(tone), first);
  pool->stop(*first);
  pool->update_audio_system();  // the stopped one-shot is freed
  // Once the first source is freed, the lookup moves on to the next live source of that name; a
  // name never played gives null.
  EXPECT_EQ(pool->get_source_object(tone), second);
  EXPECT_EQ(pool->get_source_object("never played"), nullptr);
}

TEST_F(OpenALPool, PausesAndResumesAllItsSounds) {
  auto a = pool->play_stationary(tone, true);
  auto b = pool->play_2d(tone, 2, 2, true);
  // Waits until b has really advanced, so the offsets taken while paused lie past the start.
  ASSERT_TRUE(wait_until([&] { return world->sample_offset(*b) > 0; }));
  pool->pause_all();
  EXPECT_TRUE(pool->all_paused);
  EXPECT_EQ(state(*a), SourceState::paused);
  EXPECT_EQ(state(*b), SourceState::paused);
  // a's offset must not move while paused. After resume, both offsets are at least where they
  // stopped.
  const int a_at = world->sample_offset(*a), b_at = world->sample_offset(*b);
  platform::sleep_ms(50);
  EXPECT_EQ(world->sample_offset(*a), a_at);
  pool->resume_all();
  EXPECT_FALSE(pool->all_paused);
  EXPECT_EQ(state(*a), SourceState::playing);
  EXPECT_EQ(state(*b), SourceState::playing);
  EXPECT_GE(world->sample_offset(*a), a_at);
  EXPECT_GE(world->sample_offset(*b), b_at);

  // A stopped looping sound is restarted by resume_all.
  pool->stop(*a);
  // stop leaves a looping sound stopped rather than released, which is what lets resume_all
  // restart it.
  EXPECT_EQ(state(*a), SourceState::stopped);
  pool->resume_all();
  EXPECT_EQ(state(*a), SourceState::playing);
}

TEST_F(OpenALPool, StopActsOnAnySourceOfTheWorld) {
  testsupport::TempFolder other;
  // These sources belong to Sounds made outside the pool. stop acts on them too and never adds
  // them to pool->sources.
  oa::Sound sound(tone);
  oa::Sound never(tone);
  sound.play();
  pool->stop(*sound.source);
  EXPECT_EQ(state(*sound.source), SourceState::stopped);
  // Stopping a source that never played throws nothing and leaves it unplayed.
  EXPECT_NO_THROW(pool->stop(*never.source));
  EXPECT_EQ(state(*never.source), SourceState::unplayed);
  EXPECT_TRUE(pool->sources.empty());

  auto s = pool->play_1d(tone, 1);
  ALuint name = s->al_name();
  // Deleting the AL name behind the pool's back makes stop report that the sound is no longer
  // playing, quoting the source's text.
  alDeleteSources(1, &name);
  EXPECT_EQ(error_text<oa::SoundNotPlayingError>([&] { pool->stop(*s); }),
            "Sound " + s->text() + " is no longer playing.");
}

TEST_F(OpenALPool, ChoosesAnHrtfTheDeviceOffers) {
  // n is the number of HRTFs the device lists, so the test needs OpenAL Soft's HRTF data to be
  // installed.
  const int n = pool->hrtf_buffers.count;
  ASSERT_GT(n, 0) << "OpenAL Soft lists the HRTF data of libopenal-data";
  // hrtf_select is a zero-terminated ALC attribute list. It enables HRTF, then names
  // ALC_HRTF_ID_SOFT with the chosen index at [3], which starts at 1.
  EXPECT_EQ(pool->hrtf_select, (std::array<ALCint, 5>{ALC_HRTF_SOFT, ALC_TRUE, ALC_HRTF_ID_SOFT, 1, 0}));
  EXPECT_EQ(pool->is_hrtf_enabled(), false);
  // Indices below 0, or at n and above, are ignored: HRTF stays off and the stored index stays 1.
  for (int outside : {-1, n}) {
    pool->set_hrtf(outside);
    EXPECT_EQ(pool->is_hrtf_enabled(), false) << outside;
    EXPECT_EQ(pool->hrtf_select[3], 1);
  }
  // A valid index is stored and switches HRTF on. The device's chosen specifier must match the
  // name alcGetStringiSOFT gives for that same index.
  pool->set_hrtf(n - 1);
  EXPECT_EQ(pool->hrtf_select[3], n - 1);
  EXPECT_EQ(pool->is_hrtf_enabled(), true);
  EXPECT_EQ(pool->hrtf_buffers.state, ALC_TRUE);
  const char* chosen = alcGetString(world->device(), ALC_HRTF_SPECIFIER_SOFT);
  // alcGetStringiSOFT is an extension function, so it is fetched by name from the device.
  auto get_name = reinterpret_cast<LPALCGETSTRINGISOFT>(alcGetProcAddress(world->device(), "alcGetStringiSOFT"));
  EXPECT_STREQ(chosen, get_name(world->device(), ALC_HRTF_SPECIFIER_SOFT, n - 1));
  // Sounds keep playing across the reset.
  auto s = pool->play_3d(tone, 1, 0, 0);
  EXPECT_EQ(state(*s), SourceState::playing);
  // nullopt switches HRTF off again.
  pool->set_hrtf(std::nullopt);
  EXPECT_EQ(pool->is_hrtf_enabled(), false);
}

TEST_F(OpenALPool, ADeviceWithoutTheHrtfExtensionOffersNone) {
  // With the extension hidden before it is built, a pool lists no HRTFs. set_hrtf with an index or
  // with nullopt then changes nothing and throws nothing.
  oa::testing::hide_extension("ALC_SOFT_HRTF");
  oa::SoundPool plain;
  EXPECT_EQ(plain.hrtf_buffers.count, 0);
  plain.set_hrtf(0);
  plain.set_hrtf(std::nullopt);
  EXPECT_EQ(plain.is_hrtf_enabled(), false);
  // An empty name stops the hiding. The fixture's pool, built earlier, never had HRTF switched on.
  oa::testing::hide_extension("");
  EXPECT_EQ(pool->is_hrtf_enabled(), false);  // nothing was switched on
}
