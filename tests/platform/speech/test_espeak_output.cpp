// The espeak-ng speech output: synthesis, playing through the audio layer's
// device 0 (so the test's clock says when speech ends) at the output's rate
// without images above espeak-ng's band, queueing, interrupting and
// silencing, and its place at the end of the default outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "platform/bass/bass.h"
#include "platform/bass/decoder.h"
#include "platform/bass/mixer.h"
#include "platform/bass/sound_file.h"
#include "platform/bass/testing.h"
#include "platform/speech/espeak_output.h"
#include "support/fft.h"
#include "support/manual_clock.h"
#include "support/temp_folder.h"

using namespace platform::speech;
namespace pb = platform::bass;

namespace {

// espeak-ng's output for one text varies by a few samples from call to call.
constexpr double kSlack = 400;

class Espeak : public ::testing::Test {
 protected:
  void SetUp() override {
    pb::testing::reset();
    ASSERT_TRUE(espeak_ready()) << "espeak-ng-data is needed";
    hello_ = static_cast<pb::QWORD>(espeak_synthesise("hello").size()) * 2 * kPlayRate / espeak_rate();
    ASSERT_GT(hello_, 0u);
  }
  void TearDown() override { pb::testing::reset(); }

  void start_device() {
    ASSERT_TRUE(pb::BASS_Init(0, 44100, 0, nullptr, nullptr));
    ASSERT_TRUE(pb::BASS_Start());
  }
  static pb::QWORD length(std::uint32_t stream) { return pb::BASS_ChannelGetLength(stream, pb::BASS_POS_BYTE); }
  static bool playing(std::uint32_t stream) {
    return pb::BASS_ChannelIsActive(stream) == pb::BASS_ACTIVE_PLAYING;
  }
  double seconds(pb::QWORD bytes) const { return static_cast<double>(bytes) / 2 / kPlayRate; }

  testsupport::ManualClock clock_;
  pb::QWORD hello_ = 0;
};

}  // namespace

TEST_F(Espeak, SynthesisesAt22050HzAndTextMakesSound) {
  EXPECT_EQ(espeak_rate(), 22050);
  auto samples = espeak_synthesise("The quick brown fox.");
  ASSERT_GT(samples.size(), 22050u / 2);  // well over half a second
  int peak = 0;
  for (auto s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 1000);
  EXPECT_TRUE(espeak_synthesise("").empty());
}

// The fallback voice says a text the same way every time: the resampling
// adds no random dither.
TEST_F(Espeak, TheSameTextReachesThePlayRateAsTheSameSamples) {
  const auto said = espeak_synthesise("three");
  const auto first = resample_to_play_rate(said, espeak_rate());
  ASSERT_GT(first.size(), said.size());
  EXPECT_EQ(resample_to_play_rate(said, espeak_rate()), first);
}

TEST_F(Espeak, ActiveOnlyWithAnAudioDeviceAndTakesATextOnlyWhenItPlays) {
  EspeakOutput out;
  EXPECT_FALSE(out.is_active());
  // Not taken, so that the selector passes the text on.
  EXPECT_FALSE(out.speak("nobody hears this", true));
  EXPECT_EQ(out.stream(), 0u);
  ASSERT_TRUE(pb::BASS_Init(0, 44100, 0, nullptr, nullptr));
  EXPECT_FALSE(out.speak("the device is not started", false));
  ASSERT_TRUE(pb::BASS_Start());
  EXPECT_TRUE(out.is_active());
  EXPECT_TRUE(out.speak("hello", false));
  EXPECT_TRUE(playing(out.stream()));
}

TEST_F(Espeak, SpeechPlaysAsAStreamUntilItEnds) {
  start_device();
  EspeakOutput out;
  out.speak("hello", false);
  ASSERT_NE(out.stream(), 0u);
  EXPECT_NEAR(length(out.stream()), hello_, kSlack);
  EXPECT_TRUE(playing(out.stream()));
  clock_.advance(seconds(hello_) + 0.05);
  EXPECT_FALSE(playing(out.stream()));
}

TEST_F(Espeak, WithoutInterruptTheTextFollowsWhatIsStillToBeSaid) {
  start_device();
  EspeakOutput out;
  out.speak("hello", false);
  clock_.advance(seconds(hello_) / 2);
  pb::QWORD said = pb::BASS_ChannelGetPosition(out.stream(), pb::BASS_POS_BYTE);
  out.speak("hello", false);
  EXPECT_NEAR(length(out.stream()), 2 * hello_ - said, kSlack);
  EXPECT_TRUE(playing(out.stream()));

  // Once the speech has ended, new text plays on its own.
  clock_.advance(10);
  out.speak("hello", false);
  EXPECT_NEAR(length(out.stream()), hello_, kSlack);
}

TEST_F(Espeak, InterruptAndSilenceCutTheSpeechOff) {
  start_device();
  EspeakOutput out;
  out.speak("hello", false);
  std::uint32_t first = out.stream();
  out.speak("hello", true);
  EXPECT_NEAR(length(out.stream()), hello_, kSlack);
  EXPECT_EQ(pb::BASS_ChannelIsActive(first), pb::BASS_ACTIVE_STOPPED);
  EXPECT_EQ(pb::BASS_ErrorGetCode(), pb::BASS_ERROR_HANDLE);  // freed

  out.speak("", false);  // nothing to add: the speech goes on
  EXPECT_TRUE(playing(out.stream()));
  out.silence();
  EXPECT_EQ(out.stream(), 0u);
  out.speak("hello", false);
  EXPECT_NEAR(length(out.stream()), hello_, kSlack);
}

// The share of a sound's energy above `hz` (Hann-windowed 4096-point spectra
// half overlapped).
double share_above(const std::vector<float>& x, double rate, double hz) {
  constexpr std::size_t n = 4096;
  double above = 0, all = 0;
  std::vector<std::complex<double>> f(n);
  for (std::size_t start = 0; start + n <= x.size(); start += n / 2) {
    for (std::size_t i = 0; i < n; ++i) f[i] = x[start + i] * (0.5 - 0.5 * std::cos(2 * M_PI * i / n));
    testsupport::fft(f);
    for (std::size_t k = 1; k < n / 2; ++k) {
      all += std::norm(f[k]);
      if (static_cast<double>(k) * rate / n > hz) above += std::norm(f[k]);
    }
  }
  return all > 0 ? above / all : 0;
}

std::vector<float> decode_mono(const std::string& bytes, int* rate) {
  int error = 0;
  auto decoder = pb::Decoder::open_memory(bytes.data(), bytes.size(), error);
  if (!decoder || decoder->channels() != 1) return {};
  *rate = decoder->rate();
  std::vector<float> out, block(4096);
  for (std::int64_t got; (got = decoder->read(block.data(), 4096)) > 0;)
    out.insert(out.end(), block.begin(), block.begin() + got);
  return out;
}

// What the player hears of a menu line from the fallback voice (the audio
// layer's mix, left channel) carries no more energy above espeak-ng's band,
// 11025 Hz, than sox's resampling of the same samples at its default quality.
TEST_F(Espeak, TheVoiceReachesTheOutputRateWithoutImages) {
  const std::string line = "start game";
  start_device();
  EspeakOutput out;
  ASSERT_TRUE(out.speak(line, true));
  std::vector<float> heard, block(2 * 4096);
  while (playing(out.stream()) || heard.size() < 44100) {
    pb::mixer::render(block.data(), 4096);
    for (std::size_t i = 0; i < block.size(); i += 2) heard.push_back(block[i]);
  }

  testsupport::TempFolder dir;
  const std::string source = dir.write("espeak.wav", pb::encode_sound_file(espeak_synthesise(line), 1, espeak_rate(),
                                                                           pb::SoundFileFormat::Wav16));
  std::string said;
  ASSERT_EQ(testsupport::run_command("sox " + source + " -r 44100 " + (dir / "sox.wav") + " 2>&1", &said), 0) << said;
  int sox_rate = 0;
  const std::vector<float> sox = decode_mono(dir.read("sox.wav"), &sox_rate);
  ASSERT_EQ(sox_rate, 44100);
  ASSERT_GT(sox.size(), 22050u);

  const double ours = share_above(heard, 44100, 11025), theirs = share_above(sox, 44100, 11025);
  RecordProperty("above_11025_hz_db", std::to_string(10 * std::log10(ours)));
  RecordProperty("sox_above_11025_hz_db", std::to_string(10 * std::log10(theirs)));
  EXPECT_LE(10 * std::log10(ours / theirs), 3.0)
      << "above 11025 Hz: " << 10 * std::log10(ours) << " dB of the voice, sox " << 10 * std::log10(theirs) << " dB";
}

TEST(EspeakDefault, TheSynthesiserIsTheLastDefaultOutput) {
  reset_outputs();
  ASSERT_FALSE(outputs().empty());
  EXPECT_EQ(outputs().back()->name(), "espeak-ng");
}
