// The OpenAL sound through its states, on OpenAL Soft's null output (which
// mixes in real time on its own thread: waits poll, bounded).
#include <gtest/gtest.h>

#include "openal_fixture.h"
#include "platform/clock.h"
#include "support/temp_folder.h"

using namespace openal_test;
using oa::SourceState;

namespace {

class SoundStates : public StartedBackend {
 protected:
  std::string file(const std::string& name, const std::string& bytes) { return dir.write(name, bytes); }

  int offset(const oa::Sound& s) { return world->sample_offset(*s.source); }
  bool finished(const oa::Sound& s) { return state(*s.source) == SourceState::stopped; }

  testsupport::TempFolder dir;
};

}  // namespace

TEST_F(SoundStates, AnEmptySoundPlaysSilentlyAndNeverPlayedOnesIgnorePauseAndStop) {
  oa::Sound empty;
  EXPECT_EQ(empty.soundfile, "");
  empty.pause();
  empty.stop();
  EXPECT_EQ(state(*empty.source), SourceState::unplayed);
  EXPECT_NO_THROW(empty.play());
  EXPECT_EQ(al_int(*empty.source, AL_BUFFERS_QUEUED), 0);
  EXPECT_TRUE(wait_until([&] { return finished(empty); }));

  oa::Sound loaded(file("a.wav", tone_wav(200)));
  loaded.pause();
  loaded.stop();
  EXPECT_EQ(state(*loaded.source), SourceState::unplayed);
  EXPECT_EQ(loaded.source->pending(), 1u);
  // resume on a sound never paused simply plays it.
  loaded.resume();
  EXPECT_EQ(state(*loaded.source), SourceState::playing);
}

TEST_F(SoundStates, PauseThenResumeContinuesFromThePausedPoint) {
  oa::Sound s(file("long.wav", tone_wav(2000)));
  s.play();
  ASSERT_TRUE(wait_until([&] { return offset(s) > 0; }));
  s.pause();
  EXPECT_EQ(state(*s.source), SourceState::paused);
  const int paused_at = offset(s);
  platform::sleep_ms(60);
  world->update();
  EXPECT_EQ(offset(s), paused_at);
  EXPECT_EQ(state(*s.source), SourceState::paused);
  s.resume();
  EXPECT_EQ(state(*s.source), SourceState::playing);
  EXPECT_GE(offset(s), paused_at);
  EXPECT_TRUE(wait_until([&] { return offset(s) > paused_at; }));
  // play on a playing sound starts it again from the beginning.
  ASSERT_TRUE(wait_until([&] { return offset(s) > 4410; }));
  s.play();
  EXPECT_LT(offset(s), 4410);
}

TEST_F(SoundStates, AFinishedOrStoppedSoundIsHeardAgain) {
  oa::Sound s(file("short.wav", tone_wav(150)));
  s.play();
  ASSERT_TRUE(wait_until([&] { return finished(s); }));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The whole sound is still attached: the replay plays it from the start.
    EXPECT_EQ(al_int(*s.source, AL_BUFFERS_QUEUED), 1);
    const double started = platform::now();
    s.play();
    EXPECT_EQ(state(*s.source), SourceState::playing);
    // Heard: under way, or (on a busy machine, between two looks) played to
    // its end, which takes at least its length.
    ASSERT_TRUE(wait_until([&] { return offset(s) > 0 || finished(s); }));
    if (finished(s)) EXPECT_GE(platform::now() - started, 0.15);
    s.stop();
    EXPECT_EQ(state(*s.source), SourceState::stopped);
    s.pause();  // stays stopped
    EXPECT_EQ(state(*s.source), SourceState::stopped);
  }
}

TEST_F(SoundStates, TwoLoadsPlayOneAfterTheOtherInLoadOrder) {
  const int first_frames = 4410, second_frames = 22050;  // 0.1 s, then 0.5 s
  oa::Sound s;
  s.load(file("first.wav", wav(1, 44100, 16, tone16(first_frames, 1))));
  s.load(file("second.wav", wav(1, 44100, 16, tone16(second_frames, 1, 44100, 880.0))));
  EXPECT_EQ(s.soundfile, dir / "second.wav");
  s.play();
  EXPECT_EQ(al_int(*s.source, AL_BUFFERS_QUEUED), 2);
  // The first piece is done while the source still plays: the short one came
  // first (the long one first would take 0.5 s to get here).
  ASSERT_TRUE(wait_until([&] { return al_int(*s.source, AL_BUFFERS_PROCESSED) >= 1; }));
  EXPECT_EQ(state(*s.source), SourceState::playing);
  const int at = offset(s);
  EXPECT_GE(at, first_frames);
  EXPECT_LT(at, second_frames);
  EXPECT_TRUE(wait_until([&] { return finished(s); }));
  EXPECT_EQ(al_int(*s.source, AL_BUFFERS_PROCESSED), 2);
}

TEST_F(SoundStates, LoadOnlyAddsDataAndLeavesThePlayStateAlone) {
  // Into a paused sound: it stays paused; once resumed, the new data follows.
  oa::Sound paused(file("long.wav", tone_wav(1000)));
  paused.play();
  ASSERT_TRUE(wait_until([&] { return offset(paused) > 0; }));
  paused.pause();
  const int at = offset(paused);
  paused.load(file("more.wav", tone_wav(100)));
  world->update();
  EXPECT_EQ(state(*paused.source), SourceState::paused);
  EXPECT_EQ(al_int(*paused.source, AL_BUFFERS_QUEUED), 2);
  EXPECT_EQ(offset(paused), at);
  paused.resume();
  EXPECT_GE(offset(paused), at);

  // Into a finished sound: it stays stopped; the next play starts from the
  // beginning of everything loaded.
  oa::Sound done(file("short.wav", tone_wav(50)));
  done.play();
  ASSERT_TRUE(wait_until([&] { return finished(done); }));
  done.load(file("next.wav", tone_wav(300)));
  world->update();
  EXPECT_EQ(state(*done.source), SourceState::stopped);
  EXPECT_EQ(al_int(*done.source, AL_BUFFERS_QUEUED), 2);
  done.play();
  EXPECT_EQ(state(*done.source), SourceState::playing);
  EXPECT_EQ(al_int(*done.source, AL_BUFFERS_PROCESSED), 0);
  EXPECT_LT(offset(done), 2205);
}

TEST_F(SoundStates, LoadHandsBackTheSoundsOwnSource) {
  register_pack({{"in-pack", tone_wav(20)}});
  oa::Sound s;
  auto own = s.get_source_object();
  EXPECT_EQ(s.load("in-pack"), own);
  EXPECT_EQ(s.load(dir / "nowhere.wav"), own);  // found nowhere: nothing added
  EXPECT_EQ(own->pending(), 1u);
  EXPECT_EQ(s.soundfile, dir / "nowhere.wav");

  EXPECT_EQ(error_text<dazuz::InvalidValue>([&] { s.load(""); }), "No audio data provided");
  EXPECT_EQ(s.soundfile, dir / "nowhere.wav");
}

TEST_F(SoundStates, LoaderErrorsReachTheCallerAndNoSoundIsMade) {
  const std::string junk = file("junk.ogg", std::string(100, 'j'));
  EXPECT_THROW(oa::Sound{junk}, oa::SoundFileError);
  EXPECT_THROW(oa::Sound{dir / "x.flac"}, dazuz::InvalidValue);
  EXPECT_THROW(oa::Sound{file("deep.wav", wav(1, 44100, 24, std::string(9, '\0')))},
               oa::UnsupportedAudioFormatError);
  EXPECT_EQ(world->live_sources(), 0u);
}

TEST_F(SoundStates, WorldFailuresBecomeSoundNotPlaying) {
  oa::Sound s(file("a.wav", tone_wav(500)));
  s.play();
  // The OpenAL source vanishes behind the sound's back.
  ALuint name = s.source->al_name();
  alDeleteSources(1, &name);
  const std::string expected = "Sound " + s.source->text() + " is no longer playing.";
  for (auto op : {&oa::Sound::stop, &oa::Sound::pause, &oa::Sound::resume}) {
    EXPECT_EQ(error_text<oa::SoundNotPlayingError>([&] { (s.*op)(); }), expected);
  }
  // A value-error kind, as BackActionNotSupported.
  EXPECT_THROW(s.stop(), std::invalid_argument);
  EXPECT_THROW(s.play(), oa::OpenALError);
}

TEST_F(SoundStates, DataOfAnotherFormatFailsOnceAndIsDropped) {
  oa::Sound s(file("mono.wav", tone_wav(100, 1)));
  s.load(file("stereo.wav", tone_wav(100, 2)));
  EXPECT_THROW(s.play(), oa::OpenALError);
  EXPECT_EQ(s.source->pending(), 0u);
  EXPECT_NO_THROW(world->update());
  EXPECT_EQ(al_int(*s.source, AL_BUFFERS_QUEUED), 1);
}

TEST_F(SoundStates, ADestroyedSoundFreesItsSource) {
  ALuint name = 0;
  {
    oa::Sound s(file("a.wav", tone_wav(500)));
    s.play();
    name = s.source->al_name();
    EXPECT_TRUE(alIsSource(name));
    EXPECT_EQ(world->live_sources(), 1u);
  }
  EXPECT_EQ(world->live_sources(), 0u);
  EXPECT_FALSE(alIsSource(name));
  // Sounds that are made and dropped in a loop never run the device dry.
  const std::string path = file("b.wav", tone_wav(20));
  for (int i = 0; i < 600; ++i) {
    oa::Sound s(path);
    s.play();
  }
  EXPECT_EQ(world->live_sources(), 0u);
}
