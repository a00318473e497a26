// The SAPI 5 voice on the real espeak-ng layer: speech into a WAVE file,
// speech queued on the audio layer's device 0 (the test's clock says when it
// ends), settings that change what is heard, and plain text.
#include "platform/speech/sapi_espeak.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/bass/bass.h"
#include "platform/bass/testing.h"
#include "speech/SAPI5.h"
#include "support/manual_clock.h"
#include "support/temp_folder.h"

namespace pb = platform::bass;
namespace sapi = platform::speech::sapi;
using speech::SAPI5::SAPI5;

namespace {

// Decoded contents of a WAVE file. When the file could not be opened, rate and channels stay 0, so
// seconds() returns 0 instead of dividing by zero.
struct Wav {
  int rate = 0;
  int channels = 0;
  std::vector<short> samples;
  // Frames are samples divided by channels. For example, 22050 mono samples at 22050 Hz give 1.0
  // second.
  double seconds() const { return rate ? static_cast<double>(samples.size()) / channels / rate : 0; }
  // The largest absolute sample value. Each sample is widened to int first, because the absolute
  // value of -32768 does not fit in a short.
  int peak() const {
    int p = 0;
    for (short s : samples) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
  }
};

// Returns an empty Wav when the file cannot be opened, so the callers' checks on rate, length and
// peak fail instead of the test crashing.
Wav read_wav(const std::string& path) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  Wav w;
  if (!f) return w;
  EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
  w.rate = info.samplerate;
  w.channels = info.channels;
  // The buffer holds every frame of every channel, interleaved.
  w.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  sf_read_short(f, w.samples.data(), static_cast<sf_count_t>(w.samples.size()));
  sf_close(f);
  return w;
}

class SapiEspeak : public testing::Test {
 protected:
  void SetUp() override {
    // Called here and again in TearDown, so each test starts from the audio layer's reset test
    // state.
    pb::testing::reset();
    // Without espeak-ng data the test stops here with that message, rather than failing later in
    // synthesis.
    ASSERT_TRUE(platform::speech::espeak_ready()) << "espeak-ng-data is needed";
    // Device 0 is opened at 44100 Hz and started before the voice is built, since speak() queues
    // its audio on it.
    ASSERT_TRUE(pb::BASS_Init(0, 44100, 0, nullptr, nullptr));
    ASSERT_TRUE(pb::BASS_Start());
    voice_ = std::make_unique<SAPI5>();
  }
  void TearDown() override {
    voice_.reset();
    pb::testing::reset();
  }
  // The voice's engine is cast down to the espeak layer. A dynamic_cast on a reference throws
  // std::bad_cast if the engine is of another type.
  const sapi::EspeakVoice& layer() const { return dynamic_cast<const sapi::EspeakVoice&>(*voice_->engine); }
  std::uint32_t stream() const { return layer().output().stream(); }
  // A stream of 0 means nothing has been spoken aloud yet, so it counts as not playing.
  bool playing() const { return stream() != 0 && pb::BASS_ChannelIsActive(stream()) == pb::BASS_ACTIVE_PLAYING; }
  pb::QWORD length() const { return pb::BASS_ChannelGetLength(stream(), pb::BASS_POS_BYTE); }
  // Writes to the same scratch file each call, overwriting it, and returns the new recording's
  // length in seconds.
  double wav_seconds(const std::string& text) {
    const std::string path = dir_ / "t.wav";
    voice_->speak_to_wav(text, path);
    return read_wav(path).seconds();
  }

  testsupport::ManualClock clock_;
  testsupport::TempFolder dir_;
  std::unique_ptr<SAPI5> voice_;
};

TEST_F(SapiEspeak, SpeakToWavWritesSpeech) {
  const std::string path = dir_ / "hello.wav";
  voice_->speak_to_wav("hello world", path);
  const Wav w = read_wav(path);
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.rate, platform::speech::espeak_rate());
  EXPECT_GE(w.seconds(), 0.3);
  EXPECT_GT(w.peak(), 1000);
  // Speaking into the file must leave device 0 silent.
  EXPECT_FALSE(playing());  // nothing went to the speakers

  // The voice speaks aloud again afterwards.
  voice_->speak("hello");
  EXPECT_TRUE(playing());
}

TEST_F(SapiEspeak, SpeakReturnsWhileTheAudioPlaysOn) {
  voice_->speak("hello world, this is a longer sentence");
  ASSERT_NE(stream(), 0u);
  EXPECT_TRUE(playing());
  // The manual clock is moved well past the sentence's length, so its stream must have finished.
  clock_.advance(30);
  EXPECT_FALSE(playing());
}

TEST_F(SapiEspeak, TextsQueueUntilStopOrInterrupt) {
  voice_->speak("hello");
  const pb::QWORD one = length();
  voice_->speak("hello");
  // Queued texts extend the same stream, so two copies of "hello" make it more than 1.5 times the
  // length of one.
  EXPECT_GT(length(), one * 3 / 2);  // the second follows the first
  // An interrupt drops the queue, and the length falls back to about one "hello", within 400
  // bytes.
  voice_->speak("hello", true);
  EXPECT_NEAR(static_cast<double>(length()), static_cast<double>(one), 400);
  voice_->stop();
  EXPECT_FALSE(playing());
}

TEST_F(SapiEspeak, OnlyTheLeadingPitchElementIsMarkup) {
  voice_->speak("");
  EXPECT_EQ(stream(), 0u);  // the element alone says nothing
  voice_->speak("<pitch absmiddle='5'>");  // inside the text it is words like any other
  EXPECT_NE(stream(), 0u);
  EXPECT_TRUE(playing());

  // A leading pitch element is split off. Its value goes to pitch, and everything after it, other
  // markup included, stays as text.
  const auto parsed = sapi::parse_pitch_markup("<pitch absmiddle='-7'><b>x</b>");
  EXPECT_EQ(parsed.pitch, -7);
  EXPECT_EQ(parsed.text, "<b>x</b>");
  // A value that is not a number leaves the text whole, element and all.
  EXPECT_EQ(sapi::parse_pitch_markup("<pitch absmiddle='x'>a").text, "<pitch absmiddle='x'>a");
}

TEST_F(SapiEspeak, SettingsReachTheSynthesis) {
  // At the top rate (450) and at rate 50, the slow reading must last more than twice as long as
  // the fast one.
  voice_->set("rate", 450);
  const double fast = wav_seconds("one two three four five");
  voice_->set("rate", 50);
  const double slow = wav_seconds("one two three four five");
  EXPECT_GT(slow, fast * 2);

  voice_->set("volume", 0);
  voice_->speak_to_wav("hello", dir_ / "quiet.wav");
  // With volume 0 the peak must stay under 50 out of a full scale of 32767.
  EXPECT_LT(read_wav(dir_ / "quiet.wav").peak(), 50);

  // Pitch steps 10 and -10 reach espeak pitch 100 and 0. Each is checked only after a speak(),
  // which applies the setting.
  voice_->set("pitch", 10);
  voice_->speak("a");
  EXPECT_EQ(layer().output().settings.pitch, 100);
  voice_->set("pitch", -10);
  voice_->speak("a");
  EXPECT_EQ(layer().output().settings.pitch, 0);
}

TEST_F(SapiEspeak, VoicesAreEspeakVoicesByDescription) {
  const auto voices = voice_->available_voices();
  ASSERT_GT(voices.size(), 1u);
  // The setting is held in a variant. std::get throws std::bad_variant_access if it holds
  // something other than a string.
  const std::string current = std::get<std::string>(voice_->get("voice"));
  EXPECT_NE(std::find(voices.begin(), voices.end(), current), voices.end());
  // Picks the last voice, or the first voice if the last one is the current one.
  const std::string other = voices.back() == current ? voices.front() : voices.back();
  voice_->set("voice", other);
  EXPECT_EQ(std::get<std::string>(voice_->get("voice")), other);
  // Voice() is not const, hence the const_cast on the layer reference.
  EXPECT_EQ(const_cast<sapi::EspeakVoice&>(layer()).Voice().description, other);
}

// Step 0 maps to 175, and the ends map to 80 and 450. Step -11, outside the steps, is clamped to
// 80.
TEST(SapiEspeakSteps, RateStepsStayWithinEspeakRange) {
  EXPECT_EQ(sapi::espeak_rate_for_step(0), 175);
  EXPECT_EQ(sapi::espeak_rate_for_step(-10), 80);
  EXPECT_EQ(sapi::espeak_rate_for_step(10), 450);
  EXPECT_EQ(sapi::espeak_rate_for_step(-11), 80);
  EXPECT_LT(sapi::espeak_rate_for_step(-1), 175);
  EXPECT_GT(sapi::espeak_rate_for_step(1), 175);
}

}  // namespace
