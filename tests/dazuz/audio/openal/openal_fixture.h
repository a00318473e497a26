// Shared pieces of the OpenAL back-end tests: sound images made at test time
// (WAV bytes, an Ogg Vorbis file through libsndfile), OpenAL Soft on its
// silent null output, a started back-end that is put back afterwards, and
// bounded waits for what the mixer thread does.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dazuz/audio/openal/openal.h"
#include "dazuz/dazuz.h"
#include "dazuz/packfile.h"
#include "platform/clock.h"
#include "support/headless_engine.h"

namespace openal_test {

namespace oa = dazuz::audio::openal;

// OpenAL Soft reads its driver list once per process, at the first device it
// opens: call before that.
inline void use_null_output() { setenv("ALSOFT_DRIVERS", "null", 1); }

inline void put_le(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline std::string chunk(const std::string& id, const std::string& body, std::uint32_t declared) {
  std::string out = id;
  put_le(out, declared, 4);
  return out + body;
}
inline std::string chunk(const std::string& id, const std::string& body) {
  return chunk(id, body, static_cast<std::uint32_t>(body.size()));
}

// The 16 bytes of a "fmt " chunk body.
inline std::string fmt_body(int tag, int channels, int rate, int bits) {
  std::string out;
  const int block = channels * ((bits + 7) / 8);
  put_le(out, static_cast<std::uint32_t>(tag), 2);
  put_le(out, static_cast<std::uint32_t>(channels), 2);
  put_le(out, static_cast<std::uint32_t>(rate), 4);
  put_le(out, static_cast<std::uint32_t>(rate * block), 4);
  put_le(out, static_cast<std::uint32_t>(block), 2);
  put_le(out, static_cast<std::uint32_t>(bits), 2);
  return out;
}

// "RIFF" <size> "WAVE" followed by the chunks.
inline std::string riff(const std::string& chunks) {
  std::string out = "RIFF";
  put_le(out, static_cast<std::uint32_t>(4 + chunks.size()), 4);
  return out + "WAVE" + chunks;
}

// A plain PCM WAV image holding `samples` as its data chunk.
inline std::string wav(int channels, int rate, int bits, const std::string& samples) {
  return riff(chunk("fmt ", fmt_body(1, channels, rate, bits)) + chunk("data", samples));
}

// 16-bit little-endian samples of a sine tone, the same in every channel.
inline std::string tone16(int frames, int channels, int rate = 44100, double hz = 440.0, double level = 0.5) {
  std::string out;
  for (int i = 0; i < frames; ++i) {
    auto v = static_cast<std::int16_t>(std::lround(level * 32767.0 * std::sin(2.0 * M_PI * hz * i / rate)));
    for (int c = 0; c < channels; ++c) put_le(out, static_cast<std::uint16_t>(v), 2);
  }
  return out;
}

// A mono 16-bit 44100 Hz WAV tone lasting `ms` milliseconds.
inline std::string tone_wav(int ms, int channels = 1) {
  return wav(channels, 44100, 16, tone16(44100 * ms / 1000, channels));
}

// Writes float frames to a file through libsndfile in the given format.
inline void write_sndfile(const std::string& path, int format, int channels, int rate,
                          const std::vector<float>& interleaved) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
  sf_writef_float(f, interleaved.data(), static_cast<sf_count_t>(interleaved.size() / channels));
  sf_close(f);
}

// An Ogg Vorbis tone of `frames` frames.
inline void write_ogg(const std::string& path, int channels, int rate, int frames) {
  std::vector<float> samples;
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) samples.push_back(0.5f * std::sin(2.0f * float(M_PI) * 440.0f * i / rate));
  }
  write_sndfile(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, channels, rate, samples);
}

// The message of the error of kind E that f throws; "(no error)" when it
// throws none.
template <class E, class F>
std::string error_text(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "(no error)";
}

// Polls `done` every millisecond, for at most `limit_ms` polls.
inline bool wait_until(const std::function<bool()>& done, int limit_ms = 5000) {
  for (int i = 0; i < limit_ms; ++i) {
    if (done()) return true;
    platform::sleep_ms(1);
  }
  return done();
}

// The engine started headless on the OpenAL back-end, as a program starts
// it: sounds and pools can be made while it lives. The world is left open
// (oa::reset_state closes it).
class EngineOnOpenAL {
 public:
  EngineOnOpenAL() : engine_(false) { dazuz::initialize(dazuz::AudioBackend::OPENAL); }

 private:
  testsupport::HeadlessEngine engine_;
};

// The OpenAL back-end started on the null output, with a resource pack of
// the test's own registered when asked; everything put back afterwards.
class StartedBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    use_null_output();
    engine_.emplace();
    world = oa::audio_world;
  }
  void TearDown() override {
    world.reset();
    dazuz::reset_global_resource_file();
    engine_.reset();
    oa::reset_state();
  }

  // Registers a pack holding the given entries (plain, unencrypted).
  void register_pack(const std::vector<std::pair<std::string, std::string>>& entries) {
    auto pack = std::make_shared<dazuz::packfile::ResourceFile>("key");
    for (const auto& [name, content] : entries) pack->add_memory(name, content, 0, 0);
    dazuz::set_global_resource_file(pack);
  }

  oa::SourceState state(const oa::Source& s) { return world->state(s); }
  int al_int(const oa::Source& s, ALenum param) {
    ALint v = 0;
    alGetSourcei(s.al_name(), param, &v);
    return v;
  }

  std::shared_ptr<oa::AudioWorld> world;

 private:
  std::optional<EngineOnOpenAL> engine_;
};

}  // namespace openal_test
