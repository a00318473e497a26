// The stream calls of the BASS-shaped layer on device 0: creation from files
// and memory in every format, refusals with their codes, play states, byte
// positions, attributes and flags, and streams following the test's clock.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bass/bass.h"
#include "platform/bass/mixer.h"
#include "platform/bass/sound_file.h"
#include "platform/bass/testing.h"
#include "platform/bass/wide_text.h"
#include "platform/bass/layer_fixture.h"
#include "support/temp_folder.h"

using namespace platform::bass;
namespace bt = platform::bass::testing;
namespace fs = std::filesystem;

namespace {

// Builds interleaved float frames with the same 0.5-amplitude sine on every channel, so sample c
// of frame i sits at index i * channels + c; the size is multiplied in int before the cast.
std::vector<float> tone(int frames, int channels, int rate, double hz = 440.0) {
  std::vector<float> s(static_cast<std::size_t>(frames * channels));
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s[static_cast<std::size_t>(i * channels + c)] = static_cast<float>(0.5 * std::sin(2 * M_PI * hz * i / rate));
  return s;
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller opens it.
void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Tests run against device 0 prepared by LayerTest, which supplies from_memory and the manual
// clock_ used below.
class Stream : public bass_layer_test::LayerTest {
 protected:
  // One second of 44.1 kHz mono 16-bit WAV.
  HSTREAM one_second(DWORD flags = 0) {
    // 44100 mono frames at 2 bytes each make 88200 bytes, so one second of play moves the byte
    // position by 88200.
    return from_memory(encode_sound_file(tone(44100, 1, 44100), 1, 44100, SoundFileFormat::Wav16), flags);
  }

  testsupport::TempFolder folder_;
  // Members initialise in declaration order, so folder_ must stay above dir_, which reads its
  // path.
  fs::path dir_{folder_.path()};
};

DWORD active(HSTREAM h) { return BASS_ChannelIsActive(h); }
QWORD position(HSTREAM h) { return BASS_ChannelGetPosition(h, BASS_POS_BYTE); }
// The sentinel start value makes a failed read show up in the returned number as well as in the
// failed expectation.
float attribute(HSTREAM h, DWORD a) {
  float v = -12345.0f;
  EXPECT_TRUE(BASS_ChannelGetAttribute(h, a, &v)) << BASS_ErrorGetCode();
  return v;
}

}  // namespace

// Whatever the codec, length is reported as decoded 16-bit PCM: 22050 stereo frames give 22050 * 2
// * 2 = 88200 bytes.
TEST_F(Stream, EveryFormatOpensFromMemoryAndFromFileWithLengthInSixteenBitSamples) {
  struct Case {
    SoundFileFormat format;
    const char* name;
  };
  const Case cases[] = {{SoundFileFormat::Wav16, "a.wav"},
                        {SoundFileFormat::OggVorbis, "a.ogg"},
                        {SoundFileFormat::Flac, "a.flac"},
                        {SoundFileFormat::Mp3, "a.mp3"}};
  for (const auto& c : cases) {
    for (int channels : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + " channels " + std::to_string(channels));
      std::string bytes = encode_sound_file(tone(22050, channels, 22050), channels, 22050, c.format);
      ASSERT_FALSE(bytes.empty());
      // The same name is rewritten for the second channel count, so each file handle reads the
      // bytes encoded just above.
      write_file(dir_ / c.name, bytes);
      std::string path = (dir_ / c.name).string();
      // One handle comes from memory and one from the file on disk; each must report the same
      // length and rate and is freed before the next.
      for (HSTREAM h : {from_memory(bytes), BASS_StreamCreateFile(0, path.c_str(), 0, 0, 0)}) {
        ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
        EXPECT_EQ(BASS_ChannelGetLength(h, BASS_POS_BYTE), QWORD(22050) * channels * 2);
        EXPECT_EQ(attribute(h, BASS_ATTRIB_FREQ), 22050.0f);
        EXPECT_EQ(active(h), BASS_ACTIVE_STOPPED);
        EXPECT_EQ(position(h), 0u);
        EXPECT_TRUE(BASS_StreamFree(h));
      }
    }
  }
}

TEST_F(Stream, WideFileNamesAndFileWindowsOpen) {
  std::string wav = encode_sound_file(tone(1000, 1, 44100), 1, 44100, SoundFileFormat::Wav16);
  write_file(dir_ / "t\xc3\xb6n \xe2\x99\xaa.wav", wav);
  // The name is written as UTF-8 bytes and opened through its wide form; the last 9 wide
  // characters are t, ö, n, space, the note and ".wav".
  std::wstring wide = wide_from_utf8((dir_ / "t\xc3\xb6n \xe2\x99\xaa.wav").string());
  ASSERT_EQ(wide.substr(wide.size() - 9), L"t\u00f6n \u266a.wav");
  HSTREAM h = BASS_StreamCreateFile(0, wide.c_str(), 0, 0, BASS_UNICODE);
  ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
  // 1000 mono frames at 2 bytes give 2000 bytes.
  EXPECT_EQ(BASS_ChannelGetLength(h, BASS_POS_BYTE), 2000u);

  // A sound file stored inside a bigger file, by offset and length.
  write_file(dir_ / "inside.bin", "HEADER" + wav + "TRAILER");
  std::string inside = (dir_ / "inside.bin").string();
  // Offset 6 skips the six bytes of "HEADER" and the length stops before "TRAILER", so only the
  // WAV bytes are read.
  HSTREAM part = BASS_StreamCreateFile(0, inside.c_str(), 6, wav.size(), 0);
  ASSERT_NE(part, 0u) << BASS_ErrorGetCode();
  EXPECT_EQ(BASS_ChannelGetLength(part, BASS_POS_BYTE), 2000u);
}

// A first argument of 1 makes the second argument a memory block instead of a path.
TEST_F(Stream, RefusedCreationsAnswerZeroWithTheReason) {
  std::string garbage(4000, 'x');
  std::string three_channels = encode_sound_file(tone(100, 3, 44100), 3, 44100, SoundFileFormat::Wav16);
  fs::create_directories(dir_ / "folder.wav");
  std::string missing = (dir_ / "missing.wav").string();
  std::string folder = (dir_ / "folder.wav").string();
  struct Case {
    const char* what;
    std::function<HSTREAM()> create;
    int code;
  };
  // The cases run in order and "no device" frees the device, so it must stay last or later cases
  // would fail with the wrong code.
  const Case cases[] = {
      {"missing file", [&] { return BASS_StreamCreateFile(0, missing.c_str(), 0, 0, 0); }, BASS_ERROR_FILEOPEN},
      {"folder", [&] { return BASS_StreamCreateFile(0, folder.c_str(), 0, 0, 0); }, BASS_ERROR_FILEOPEN},
      {"not a sound file", [&] { return BASS_StreamCreateFile(1, garbage.data(), 0, garbage.size(), 0); },
       BASS_ERROR_FILEFORM},
      {"damaged header", [&] { return BASS_StreamCreateFile(1, three_channels.data(), 0, 30, 0); },
       BASS_ERROR_FILEFORM},
      {"three channels",
       [&] { return BASS_StreamCreateFile(1, three_channels.data(), 0, three_channels.size(), 0); },
       BASS_ERROR_FORMAT},
      {"no memory", [&] { return BASS_StreamCreateFile(1, nullptr, 0, 10, 0); }, BASS_ERROR_ILLPARAM},
      {"empty memory", [&] { return BASS_StreamCreateFile(1, garbage.data(), 0, 0, 0); }, BASS_ERROR_ILLPARAM},
      {"no device", [&] {
         BASS_Free();
         return BASS_StreamCreateFile(1, three_channels.data(), 0, three_channels.size(), 0);
       }, BASS_ERROR_INIT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.create(), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), c.code);
  }
  // A refused creation must leave no stream registered in the mixer.
  EXPECT_EQ(mixer::stream_count(), 0u);
}

TEST_F(Stream, PlayPauseStopAndTheirRefusals) {
  HSTREAM h = one_second();
  ASSERT_NE(h, 0u);
  // A stream that has never played cannot be paused.
  EXPECT_FALSE(BASS_ChannelPause(h));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOPLAY);

  ASSERT_TRUE(BASS_ChannelPlay(h, 0));
  EXPECT_EQ(active(h), BASS_ACTIVE_PLAYING);
  clock_.advance(0.25);
  ASSERT_TRUE(BASS_ChannelPause(h));
  EXPECT_EQ(active(h), BASS_ACTIVE_PAUSED);
  EXPECT_FALSE(BASS_ChannelPause(h));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOPLAY);
  clock_.advance(5);  // paused: the clock does not move it
  // 0.25 s of 44100 Hz mono 16-bit is 11025 frames, 22050 bytes; the five paused seconds add
  // nothing.
  EXPECT_EQ(position(h), 22050u);

  ASSERT_TRUE(BASS_ChannelPlay(h, 0));  // continues where it was paused
  clock_.advance(0.25);
  // Another 0.25 s brings the position to 44100 bytes.
  EXPECT_EQ(position(h), 44100u);
  ASSERT_TRUE(BASS_ChannelStop(h));
  EXPECT_EQ(active(h), BASS_ACTIVE_STOPPED);
  EXPECT_EQ(position(h), 44100u);  // stop keeps the place
  // A second argument of 1 restarts from byte 0 instead of continuing.
  ASSERT_TRUE(BASS_ChannelPlay(h, 1));  // restart
  EXPECT_EQ(position(h), 0u);

  // The output stopped: nothing moves and nothing starts.
  ASSERT_TRUE(BASS_Stop());
  clock_.advance(0.5);
  EXPECT_EQ(position(h), 0u);
  // With the output stopped, a stopped stream cannot start and the refusal is BASS_ERROR_START
  // until BASS_Start.
  BASS_ChannelStop(h);
  EXPECT_FALSE(BASS_ChannelPlay(h, 0));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_START);
  ASSERT_TRUE(BASS_Start());
  EXPECT_TRUE(BASS_ChannelPlay(h, 0));
}

TEST_F(Stream, StreamsFollowTheClockOnDeviceZeroAndStopAtTheirEnd) {
  HSTREAM once = one_second();
  HSTREAM looped = one_second(BASS_SAMPLE_LOOP);
  HSTREAM slow = one_second();
  ASSERT_TRUE(BASS_ChannelSetAttribute(slow, BASS_ATTRIB_FREQ, 22050.0f));
  for (HSTREAM h : {once, looped, slow}) ASSERT_TRUE(BASS_ChannelPlay(h, 0));

  clock_.advance(0.5);
  // After 0.5 s the normal stream is at 44100 bytes while the half-rate one has read only 22050.
  EXPECT_EQ(position(once), 44100u);
  EXPECT_EQ(position(slow), 22050u);
  clock_.advance(0.75);
  EXPECT_EQ(active(once), BASS_ACTIVE_STOPPED);
  EXPECT_EQ(position(once), 88200u);  // stopped at its end
  EXPECT_EQ(active(looped), BASS_ACTIVE_PLAYING);
  // At 2.25 s of clock the half-rate stream has played 1.125 s of content, past its one-second
  // end, hence the stop checked after the next step.
  EXPECT_EQ(position(looped), 22050u);  // 1.25 s into a 1 s loop
  EXPECT_EQ(active(slow), BASS_ACTIVE_PLAYING);
  clock_.advance(1.0);
  EXPECT_EQ(active(slow), BASS_ACTIVE_STOPPED);

  // Playing an ended stream again starts it from the beginning.
  ASSERT_TRUE(BASS_ChannelPlay(once, 0));
  EXPECT_EQ(position(once), 0u);
  EXPECT_EQ(active(once), BASS_ACTIVE_PLAYING);

  // A loop switched off while playing ends at the next end.
  ASSERT_EQ(BASS_ChannelFlags(looped, 0, BASS_SAMPLE_LOOP), 0u);
  clock_.advance(0.8);
  // The looped stream was 0.25 s into its second pass, so 0.8 s more carries it past the end.
  EXPECT_EQ(active(looped), BASS_ACTIVE_STOPPED);

  // A clock that moves back does not move streams.
  QWORD at = position(once);
  clock_.advance(-10);
  EXPECT_EQ(position(once), at);
  clock_.advance(0.1);
  // 0.1 s forward adds exactly 0.1 * 44100 * 2 = 8820 bytes, so the backward step is not made up
  // afterwards.
  EXPECT_EQ(position(once), at + 8820);
}

TEST_F(Stream, BytePositions) {
  std::string stereo = encode_sound_file(tone(1000, 2, 44100), 2, 44100, SoundFileFormat::Wav16);
  HSTREAM h = from_memory(stereo);
  // 1000 stereo frames of 4 bytes each give 4000 bytes.
  ASSERT_EQ(BASS_ChannelGetLength(h, BASS_POS_BYTE), 4000u);
  struct Case {
    QWORD set;
    bool ok;
    QWORD read;
  };
  // The cases run in order on one stream. 403 is rounded down to the frame boundary 400; the end,
  // 4000, is accepted; 4004 is refused and leaves the position at 4000.
  const Case cases[] = {{400, true, 400}, {403, true, 400}, {4000, true, 4000}, {4004, false, 4000}, {0, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    EXPECT_EQ(BASS_ChannelSetPosition(h, c.set, BASS_POS_BYTE), c.ok ? 1 : 0);
    if (!c.ok) {
      EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
    }
    EXPECT_EQ(position(h), c.read);
  }
  // Playing from the very end starts again from the beginning.
  ASSERT_TRUE(BASS_ChannelSetPosition(h, 4000, BASS_POS_BYTE));
  ASSERT_TRUE(BASS_ChannelPlay(h, 0));
  EXPECT_EQ(position(h), 0u);
  // 99 is not a known position mode, so the read fails with BASS_QWORD_ERROR.
  EXPECT_EQ(BASS_ChannelGetPosition(h, 99), BASS_QWORD_ERROR);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
}

TEST_F(Stream, AttributesAreHeldAsFloats) {
  HSTREAM h = from_memory(encode_sound_file(tone(100, 1, 22050), 1, 22050, SoundFileFormat::Wav16));
  EXPECT_EQ(attribute(h, BASS_ATTRIB_VOL), 1.0f);
  EXPECT_EQ(attribute(h, BASS_ATTRIB_PAN), 0.0f);
  struct Case {
    DWORD attrib;
    float set;
    float read;
  };
  // Each case changes the same stream in order. Volume below 0 is held at 0 but 2 is kept, pan is
  // clamped to -1..1, and a rate of 0 returns the stream to its own 22050 Hz.
  const Case cases[] = {
      {BASS_ATTRIB_FREQ, 11025.0f, 11025.0f}, {BASS_ATTRIB_FREQ, 0.0f, 22050.0f},  // 0: its own rate
      {BASS_ATTRIB_VOL, 0.5011872f, 0.5011872f}, {BASS_ATTRIB_VOL, 1e-5f, 1e-5f},
      {BASS_ATTRIB_VOL, -3.0f, 0.0f},          {BASS_ATTRIB_VOL, 2.0f, 2.0f},
      {BASS_ATTRIB_PAN, -1.0f, -1.0f},         {BASS_ATTRIB_PAN, 0.5f, 0.5f},
      {BASS_ATTRIB_PAN, 1.5f, 1.0f},           {BASS_ATTRIB_PAN, -7.0f, -1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.attrib) + " " + std::to_string(c.set));
    ASSERT_TRUE(BASS_ChannelSetAttribute(h, c.attrib, c.set));
    EXPECT_EQ(attribute(h, c.attrib), c.read);
  }
  // refused and codes are parallel arrays; the read field goes unused because nothing is stored.
  const Case refused[] = {{BASS_ATTRIB_FREQ, -1.0f, 0}, {BASS_ATTRIB_VOL, NAN, 0}, {99, 1.0f, 0}};
  const int codes[] = {BASS_ERROR_ILLPARAM, BASS_ERROR_ILLPARAM, BASS_ERROR_ILLTYPE};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(BASS_ChannelSetAttribute(h, refused[i].attrib, refused[i].set));
    EXPECT_EQ(BASS_ErrorGetCode(), codes[i]);
  }
}

TEST_F(Stream, LoopFlag) {
  HSTREAM h = one_second();
  // With a mask of 0 the call only reads the current flags.
  EXPECT_EQ(BASS_ChannelFlags(h, 0, 0), 0u);
  EXPECT_EQ(BASS_ChannelFlags(h, BASS_SAMPLE_LOOP, BASS_SAMPLE_LOOP), BASS_SAMPLE_LOOP);
  EXPECT_EQ(BASS_ChannelFlags(h, 0, 0), BASS_SAMPLE_LOOP);
  EXPECT_EQ(BASS_ChannelFlags(h, 0, BASS_SAMPLE_LOOP), 0u);
  // A loop flag given at creation is reported by the first read.
  EXPECT_EQ(BASS_ChannelFlags(one_second(BASS_SAMPLE_LOOP), 0, 0), BASS_SAMPLE_LOOP);
}

TEST_F(Stream, FreedHandlesAndStreamsOfAFreedDeviceAreRefused) {
  HSTREAM a = one_second();
  HSTREAM b = one_second();
  ASSERT_EQ(mixer::stream_count(), 2u);
  ASSERT_TRUE(BASS_StreamFree(a));
  EXPECT_EQ(mixer::stream_count(), 1u);
  // A freed handle, 0 and a handle never issued are all refused alike; BASS_ChannelIsActive still
  // answers STOPPED but sets BASS_ERROR_HANDLE.
  for (HSTREAM gone : {a, HSTREAM{0}, HSTREAM{777}}) {
    SCOPED_TRACE(gone);
    EXPECT_FALSE(BASS_StreamFree(gone));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    EXPECT_FALSE(BASS_ChannelPlay(gone, 0));
    EXPECT_EQ(BASS_ChannelIsActive(gone), BASS_ACTIVE_STOPPED);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    EXPECT_EQ(BASS_ChannelGetLength(gone, BASS_POS_BYTE), BASS_QWORD_ERROR);
    EXPECT_EQ(BASS_ChannelFlags(gone, 0, 0), BASS_DWORD_ERROR);
  }
  // Freeing the device frees its streams; a new device gives new handles.
  ASSERT_TRUE(BASS_Free());
  EXPECT_EQ(mixer::stream_count(), 0u);
  ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
  ASSERT_TRUE(BASS_Start());
  EXPECT_FALSE(BASS_ChannelPlay(b, 0));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
  // The new device's handles do not reuse old ones, so the stale b cannot name a new stream.
  EXPECT_NE(one_second(), b);
}

TEST(WideText, FileNamesRoundTripAndInvalidBytesBecomeReplacementCharacters) {
  // The names cover one-, two-, three- and four-byte UTF-8 sequences and the empty string.
  const std::string names[] = {"plain.wav", "t\xc3\xb6n.ogg", "\xe2\x99\xaa", "\xf0\x9f\x94\x8a.mp3", ""};
  for (const auto& name : names) EXPECT_EQ(utf8_from_wide(wide_from_utf8(name)), name);
  struct Case {
    std::string in;
    std::wstring out;
  };
  // The literal is split after "\xff" so that b is not read as another hex digit of the escape.
  // Each rejected byte becomes its own U+FFFD, while a valid byte after a cut sequence, such as
  // "(", is kept.
  const Case cases[] = {
      {"a\xff" "b", L"a\ufffdb"},          // not a lead byte
      {"\xc3", L"\ufffd"},                 // cut short
      {"\xc3(", L"\ufffd("},               // no continuation
      {"\xc0\xaf", L"\ufffd\ufffd"},       // overlong
      {"\xed\xa0\x80", L"\ufffd\ufffd\ufffd"},  // a surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(wide_from_utf8(c.in), c.out);
}
