// Shared set-up of the menu, dialog and message-of-the-day tests: the engine
// headless on the scripted window (the default device silent, streams
// following the manual clock), a recording speech output, a process-wide
// sound pack built here, and the sound log to see which sounds started.
// Every module these tests touch is put back when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/prefs.h"
#include "dazuz/dazuz.h"
#include "platform/bass/sound_file.h"
#include "support/headless_engine.h"
#include "support/manual_clock.h"
#include "support/recording_speech.h"
#include "support/sound_log.h"
#include "support/temp_folder.h"
#include "tools/key_hold.h"
#include "tools/menu.h"

namespace uitest {

using testsupport::ScriptedWindow;
using Frame = ScriptedWindow::Frame;
using Frames = std::vector<Frame>;

// A quiet tone of `seconds` as a WAV file.
inline std::string tone(double seconds) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 8000), 100);
  return platform::bass::encode_sound_file(samples, 1, 8000, platform::bass::SoundFileFormat::Wav16);
}

// A key going down in one turn and up in the next, as a real key press
// spans at least one 5 ms turn.
inline Frames press(int key) { return {{ScriptedWindow::key_down(key)}, {ScriptedWindow::key_up(key)}}; }
inline Frames operator+(Frames a, const Frames& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// `n` turns without events.
inline Frames idle(int n) { return Frames(static_cast<std::size_t>(n)); }

class UiTest : public ::testing::Test {
 protected:
  testsupport::ManualClock clock;
  testsupport::HeadlessEngine engine;
  testsupport::RecordingSpeechScope speech;
  testsupport::TempFolder dir;
  testsupport::SoundLogScope sound_log{dir / "sounds.log"};

  // Pack entries (name, seconds of tone).
  explicit UiTest(const std::vector<std::pair<std::string, double>>& sounds) {
    core::prefs::reset();
    tools::key_hold::reset_key_holds();
    auto pack = std::make_shared<dazuz::ResourceFile>("test key");
    for (const auto& [name, seconds] : sounds) pack->add_memory(name, tone(seconds), 1, 1);
    dazuz::set_global_resource_file(pack);
    // The engine takes its first keyboard snapshot: key presses count from here.
    engine.window().add_frame({ScriptedWindow::other(dazuz::WINDOWEVENT)});
    dazuz::process_events();
  }
  ~UiTest() override {
    tools::menu::reset_menu_pool();
    core::globals::reset();
    tools::key_hold::reset_key_holds();
    core::prefs::reset();
    dazuz::reset_global_resource_file();
  }

  // The names of the sounds started since the last call.
  std::vector<std::string> started() {
    std::vector<std::string> names;
    for (const auto& sound : sound_log.started()) names.push_back(sound.name);
    return names;
  }
  // The texts spoken since the last call.
  std::vector<std::string> said() {
    std::vector<std::string> texts = speech->texts();
    texts.erase(texts.begin(), texts.begin() + said_);
    said_ += static_cast<int>(texts.size());
    return texts;
  }
  void forget_output() {
    started();
    said();
  }

 private:
  int said_ = 0;
};

}  // namespace uitest
