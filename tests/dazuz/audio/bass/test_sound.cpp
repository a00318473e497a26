// The BASS Sound on the silent device: loading from the pack or the disk,
// the decibel, pitch and pan read-backs, stop, pause and resume, play_wait
// with the event pump, stream(), close, pack entries decoded once, the sound
// log and the erased sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "dazuz/audio/bass/bass.h"
#include "dazuz/audio/bass/sound.h"
#include "dazuz/dazuz.h"
#include "platform/bass/bass.h"
#include "platform/bass/decode_cache.h"
#include "platform/bass/mixer.h"
#include "sound_fixture.h"

using dazuz::audio::bass::Sound;
using namespace soundtest;
namespace pb = platform::bass;

namespace {

class BassSound : public SoundTest {
 protected:
  // Gives 0 when there is no stream, so rows for failed loads compare lengths without a null
  // check.
  static pb::QWORD length(const Sound& s) { return s.handle ? s.handle->length() : 0; }
};

}  // namespace

// With no stream, every action answers false and setters are ignored. The read-backs give 0 and
// freq keeps its default of 44100.
TEST_F(BassSound, AFreshSoundHasNoStreamAndAnswersFalse) {
  Sound s;
  EXPECT_FALSE(s.is_active());
  EXPECT_EQ(s.get_source_object(), nullptr);
  EXPECT_EQ(s.freq, 44100);
  EXPECT_FALSE(s.play());
  EXPECT_FALSE(s.play_wait());
  EXPECT_FALSE(s.play_looped());
  EXPECT_FALSE(s.resume());
  EXPECT_FALSE(s.stop());
  EXPECT_FALSE(s.pause());
  EXPECT_FALSE(s.close());
  s.volume(-10);
  s.pitch(50);
  s.pan(30);
  EXPECT_EQ(s.volume(), 0);
  EXPECT_EQ(s.pitch(), 0);
  EXPECT_EQ(s.pan(), 0);
}

// both.wav reads as 0.5 s, so the pack entry wins over the 1 s disk file. A missing name, a folder
// and an empty name all fail.
TEST_F(BassSound, LoadTakesThePackFirstThenTheWorkingFolder) {
  const std::string half = tone(0.5), one = tone(1.0), quarter = tone(0.25);
  write_file("both.wav", one);       // on disk 1 s, in the pack 0.5 s
  write_file("disk_only.wav", one);
  std::filesystem::create_directory("folder.wav");
  register_pack({{"both.wav", half}, {"pack_only.wav", quarter}});
  struct Case {
    const char* name;
    bool loads;
    pb::QWORD bytes;
  };
  const Case cases[] = {
      {"both.wav", true, mono_bytes(0.5)},       {"pack_only.wav", true, mono_bytes(0.25)},
      {"disk_only.wav", true, mono_bytes(1.0)},  {"missing.wav", false, 0},
      {"folder.wav", false, 0},                  {"", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sound s;
    // Each row loads a stream first, so the effect of the next load on the stream count can be
    // seen.
    ASSERT_TRUE(s.load("pack_only.wav"));  // a stream loaded before
    std::size_t streams = platform::bass::mixer::stream_count();
    EXPECT_EQ(s.load(c.name), c.loads);
    EXPECT_EQ(s.is_active(), c.loads);
    EXPECT_EQ(length(s), c.bytes);
    // The earlier stream is freed either way.
    EXPECT_EQ(platform::bass::mixer::stream_count(), streams - (c.loads ? 0 : 1));
  }
}

// No pack is registered, so each name is looked up as a file in the working folder.
TEST_F(BassSound, WithoutAPackNamesAreFilesAndBadFilesAnswerFalse) {
  write_file("a.wav", tone(0.5, 22050));
  write_file("noise.wav", std::string(5000, 'n'));
  write_file("empty.wav", tone(0.0));  // a valid file of length 0
  Sound s;
  EXPECT_TRUE(s.load("a.wav"));
  EXPECT_EQ(s.freq, 22050);
  EXPECT_FALSE(s.load("missing.wav"));
  EXPECT_EQ(s.handle, nullptr);
  // A failed load drops the handle and puts freq back to 44100.
  EXPECT_EQ(s.freq, 44100);
  EXPECT_FALSE(s.load("noise.wav"));
  EXPECT_FALSE(s.load("empty.wav"));  // length 0 counts as not loaded
  EXPECT_FALSE(s.is_active());
  EXPECT_FALSE(s.play());
}

TEST_F(BassSound, VolumeReadsBackInWholeDecibels) {
  register_pack({{"a.wav", tone(1.0)}});
  Sound s;
  ASSERT_TRUE(s.load("a.wav"));
  EXPECT_EQ(s.volume(), 0);
  struct Case {
    double set;
    int read;
    float linear;
  };
  // Traced: -6 dB gives 10^(-6/20) = 0.5011872. +10 is held at 0 dB, which is linear 1. -6.4 reads
  // back as -6 but is applied as 0.4786301. -2000 reads kSilentVolume with linear 0.
  const Case cases[] = {{0, 0, 1.0f}, {-6, -6, 0.5011872f}, {-100, -100, 1e-5f}, {10, 0, 1.0f},
                        {-6.4, -6, 0.4786301f}, {-2000, dazuz::audio::bass::sound::kSilentVolume, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    s.volume(c.set);
    EXPECT_EQ(s.volume(), c.read);
    EXPECT_FLOAT_EQ(static_cast<float>(s.handle->volume()), c.linear);
  }
}

TEST_F(BassSound, PitchIsPercentOfTheStreamsOwnRateAndPanIsPercentOfBalance) {
  register_pack({{"slow.wav", tone(1.0, 22050)}});
  Sound s;
  ASSERT_TRUE(s.load("slow.wav"));
  EXPECT_EQ(s.freq, 22050);
  EXPECT_EQ(s.pitch(), 100.0);
  s.pitch(50);
  // Pitch is a percentage of the file's own rate: 50% of 22050 is 11025.
  EXPECT_EQ(s.handle->get_frequency(), 11025);
  EXPECT_EQ(s.pitch(), 50.0);
  s.pitch(0);  // a rate of 0 is the stream's own
  EXPECT_EQ(s.pitch(), 100.0);
  s.pitch(200);
  EXPECT_EQ(s.pitch(), 200.0);

  EXPECT_EQ(s.pan(), 0.0);
  s.pan(-100);
  // A pan of -100 percent is -1.0 on the stream.
  EXPECT_EQ(s.handle->get_pan(), -1.0);
  EXPECT_EQ(s.pan(), -100.0);
  s.pan(50);
  EXPECT_EQ(s.pan(), 50.0);
}

TEST_F(BassSound, StopRewindsOnlyWhilePlayingAndASecondPauseIsRefused) {
  register_pack({{"a.wav", tone(1.0)}});
  Sound s;
  ASSERT_TRUE(s.load("a.wav"));
  ASSERT_TRUE(s.play());
  clock_.advance(0.5);
  EXPECT_TRUE(s.stop());
  // stop while playing rewinds to position 0 and leaves the stream not playing.
  EXPECT_EQ(s.handle->position(), 0u);
  EXPECT_FALSE(s.handle->is_playing());
  EXPECT_FALSE(s.stop());  // not playing: nothing

  ASSERT_TRUE(s.play());
  clock_.advance(0.25);
  EXPECT_TRUE(s.pause());
  // A second pause throws BassError with BASS_ERROR_NOPLAY instead of returning false.
  try {
    s.pause();
    ADD_FAILURE() << "a second pause must be refused";
  } catch (const dazuz::BassError& e) {
    EXPECT_EQ(e.code(), pb::BASS_ERROR_NOPLAY);
  }
  EXPECT_FALSE(s.stop());  // paused: stays paused where it is
  EXPECT_EQ(pb::BASS_ChannelIsActive(s.handle->handle()), pb::BASS_ACTIVE_PAUSED);
  // 0.25 s of mono 16-bit audio at 44100 is 11025 frames × 2 = 22050 bytes.
  EXPECT_EQ(s.handle->position(), mono_bytes(0.25));
  EXPECT_TRUE(s.resume());
  clock_.advance(0.25);
  // Resumed from 0.25 s and played another 0.25 s, so the position is 0.5 s.
  EXPECT_EQ(s.handle->position(), mono_bytes(0.5));
  EXPECT_TRUE(s.handle->is_playing());

  // Played to the end it stops; playing again starts from the beginning.
  clock_.advance(1.0);
  // By now 1.5 s have passed on the 1 s sound, so it has stopped on its own.
  EXPECT_FALSE(s.handle->is_playing());
  EXPECT_TRUE(s.play());
  EXPECT_EQ(s.handle->position(), 0u);
}

TEST_F(BassSound, LoopingIsSetByEachKindOfPlay) {
  register_pack({{"a.wav", tone(1.0)}});
  Sound s;
  ASSERT_TRUE(s.load("a.wav"));
  ASSERT_TRUE(s.play_looped());
  clock_.advance(2.5);
  EXPECT_TRUE(s.handle->is_playing());
  // Looped for 2.5 s over 1 s of sound, so the position has wrapped to 0.5 s.
  EXPECT_EQ(s.handle->position(), mono_bytes(0.5));
  s.pause();
  EXPECT_TRUE(s.resume());  // looping stays as it was
  clock_.advance(1.0);
  EXPECT_TRUE(s.handle->is_playing());
  s.play();  // looping off: ends at the end
  clock_.advance(1.0);
  EXPECT_FALSE(s.handle->is_playing());
}

TEST_F(BassSound, PlayWaitPumpsEventsUntilTheSoundEnds) {
  engine_->window().advance_on_pump(&clock_, 0.01);
  register_pack({{"a.wav", tone(0.5)}});
  Sound s;
  ASSERT_TRUE(s.load("a.wav"));
  s.play_looped();  // last played looped: play_wait still plays it once
  int pumps_before = engine_->window().pumps;
  double start = clock_.now();
  EXPECT_TRUE(s.play_wait());
  EXPECT_FALSE(s.handle->is_playing());
  // A turn is a pump (10 ms here) and 5 ms of rest.
  EXPECT_NEAR(clock_.now() - start, 0.5, 0.016);
  // Each turn takes 15 ms of clock, so 0.5 s takes about 0.5 / 0.015 ≈ 33 pumps, give or take one.
  EXPECT_NEAR(engine_->window().pumps - pumps_before, 0.5 / 0.015, 1);
}

TEST_F(BassSound, CloseFreesTheStreamOnceAndTheSoundCanLoadAgain) {
  register_pack({{"a.wav", tone(0.5, 22050)}});
  Sound s;
  ASSERT_TRUE(s.load("a.wav"));
  ASSERT_EQ(platform::bass::mixer::stream_count(), 1u);
  EXPECT_TRUE(s.close());
  EXPECT_EQ(platform::bass::mixer::stream_count(), 0u);
  EXPECT_EQ(s.handle, nullptr);
  EXPECT_EQ(s.freq, 44100);
  // After close there is no stream left, so a second close answers false.
  EXPECT_FALSE(s.close());
  EXPECT_TRUE(s.load("a.wav"));
  {
    Sound dropped;
    dropped.load("a.wav");
    EXPECT_EQ(platform::bass::mixer::stream_count(), 2u);
  }
  // The Sound made in the inner scope is gone here.
  EXPECT_EQ(platform::bass::mixer::stream_count(), 1u);  // dropping a Sound frees its stream
}

TEST_F(BassSound, PlaysOfAPackEntryAreDecodedOnceWhileFilesAndHeldBytesAreNot) {
  namespace cache = platform::bass::decode_cache;
  const std::string beep = tone(0.1, 44100, 1, 880, SoundFileFormat::OggVorbis);
  register_pack({{"beep.ogg", beep}});
  write_file("disk.ogg", beep);
  const auto before = cache::stats();
  for (int play = 0; play < 5; ++play) {
    Sound s;
    ASSERT_TRUE(s.load("beep.ogg"));
    EXPECT_EQ(s.handle->length(), mono_bytes(0.1));
    EXPECT_TRUE(s.play());
  }
  // Five loads of the same pack entry cost one decode and four reuses.
  EXPECT_EQ(cache::stats().misses - before.misses, 1u);
  EXPECT_EQ(cache::stats().hits - before.hits, 4u);
  Sound other;
  ASSERT_TRUE(other.load("disk.ogg"));
  ASSERT_TRUE(other.stream(beep));
  EXPECT_EQ(cache::stats().misses - before.misses, 1u);
  // Loading a disk file and streaming held bytes leave the cache untouched. It still holds the one
  // pack sound.
  EXPECT_EQ(cache::stats().sounds, 1u);
  // Another pack with that name: its own sound, not the one kept.
  register_pack({{"beep.ogg", tone(0.2, 44100, 1, 880, SoundFileFormat::OggVorbis)}});
  ASSERT_TRUE(other.load("beep.ogg"));
  EXPECT_EQ(other.handle->length(), mono_bytes(0.2));
  // A new pack under the same name is decoded again, a second miss, and gives the new 0.2 s
  // length.
  EXPECT_EQ(cache::stats().misses - before.misses, 2u);
}

TEST_F(BassSound, StreamPlaysBytesHeldByTheCallerAtTheirOwnRate) {
  Sound s;
  std::string bytes = tone(0.5, 22050);
  EXPECT_TRUE(s.stream(bytes));
  bytes.assign(bytes.size(), '\0');  // the Sound keeps its own copy
  EXPECT_EQ(s.handle->length(), mono_bytes(0.5, 22050));
  EXPECT_EQ(s.freq, 22050);  // read from the stream, as load does
  s.pitch(50);
  EXPECT_EQ(s.handle->get_frequency(), 11025);
  EXPECT_TRUE(s.play());
  // Empty bytes answer false and drop the stream. Bytes that are not a sound throw instead.
  EXPECT_FALSE(s.stream(""));
  EXPECT_EQ(s.handle, nullptr);
  EXPECT_THROW(s.stream("not a sound"), dazuz::BassError);
}

TEST_F(BassSound, TheSoundLogRecordsEveryStart) {
  std::string log = (dir_ / "sounds.log").string();
  setenv("BRISVANE_SOUND_LOG", log.c_str(), 1);
  register_pack({{"step.wav", tone(0.5)}, {"wind.wav", tone(0.5)}});
  Sound step, wind;
  step.load("step.wav");
  wind.load("wind.wav");
  step.volume(-6);
  step.pan(-50);
  step.play();
  wind.pitch(150);
  wind.play_looped();
  unsetenv("BRISVANE_SOUND_LOG");
  step.play();  // no longer logged
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Each line holds the name, the looped flag, volume in dB, pan and pitch, separated by tabs. The
  // variable is read at every start, so the play after unsetenv adds no line.
  EXPECT_EQ(lines, (std::vector<std::string>{"step.wav\t0\t-6\t-50\t100", "wind.wav\t1\t0\t0\t150"}));
}

TEST_F(BassSound, TheBackendPackageMakesBassSounds) {
  register_pack({{"a.wav", tone(0.5)}});
  auto sound = dazuz::audio::bass::package().make_sound();
  EXPECT_FALSE(sound->load("missing.wav"));
  EXPECT_TRUE(sound->load("a.wav"));
  EXPECT_TRUE(sound->play());
  EXPECT_TRUE(sound->stop());
  // Sounds made through the backend package act like Sound: a second stop with nothing playing
  // answers false.
  EXPECT_FALSE(sound->stop());
}
