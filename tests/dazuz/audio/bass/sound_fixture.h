// Shared set-up of the BASS sound tests: the engine headless (the default
// device silent, streams following a manual clock), a scratch working folder
// with sound files generated here, and a process-wide pack built here.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dazuz/packfile.h"
#include "platform/bass/sound_file.h"
#include "support/headless_engine.h"
#include "support/manual_clock.h"
#include "support/temp_folder.h"

namespace soundtest {

namespace fs = std::filesystem;
using platform::bass::SoundFileFormat;

// A sine of `hz` at half scale, `seconds` long, as a sound file.
inline std::string tone(double seconds, int rate = 44100, int channels = 1, double hz = 440.0,
                        SoundFileFormat format = SoundFileFormat::Wav16) {
  auto frames = static_cast<int>(seconds * rate);
  std::vector<float> s(static_cast<std::size_t>(frames * channels));
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s[static_cast<std::size_t>(i * channels + c)] = static_cast<float>(0.5 * std::sin(2 * M_PI * hz * i / rate));
  return platform::bass::encode_sound_file(s, channels, rate, format);
}

// Bytes of a mono 16-bit stream of `seconds` at `rate`, as the layer counts them.
inline std::uint64_t mono_bytes(double seconds, int rate = 44100) {
  return static_cast<std::uint64_t>(seconds * rate) * 2;
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override { engine_ = std::make_unique<testsupport::HeadlessEngine>(); }
  void TearDown() override {
    dazuz::reset_global_resource_file();
    engine_.reset();
  }

  static void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // Registers a pack holding these entries (name, content) as the process-wide one.
  static void register_pack(const std::vector<std::pair<std::string, std::string>>& entries) {
    auto pack = std::make_shared<dazuz::packfile::ResourceFile>("test key");
    for (const auto& [name, content] : entries) pack->add_memory(name, content, 1, 1);
    dazuz::set_global_resource_file(pack);
  }

  testsupport::ManualClock clock_;
  std::unique_ptr<testsupport::HeadlessEngine> engine_;
  // A scratch working folder for the test's life.
  testsupport::TempFolder folder_;
  testsupport::WorkingFolderScope working_folder_{folder_.path()};
  fs::path dir_{folder_.path()};
};

}  // namespace soundtest
