// The engine's audio menu, run once with the engine started on OpenAL: its
// sounds are OpenAL sounds and play, stop and fail as the menu expects.
#include <gtest/gtest.h>

#include "dazuz/dazuz.h"
#include "dazuz/ui/menu.h"
#include "openal_fixture.h"
#include "support/headless_engine.h"
#include "support/recording_speech.h"
#include "support/temp_folder.h"

using namespace openal_test;
using testsupport::ScriptedWindow;

namespace {

oa::Sound& own(const std::unique_ptr<dazuz::audio::AnySound>& sound) {
  return dynamic_cast<dazuz::audio::ErasedSound<oa::Sound>&>(*sound).sound;
}

int al_buffers(const oa::Source& s) {
  ALint n = -1;
  alGetSourcei(s.al_name(), AL_BUFFERS_QUEUED, &n);
  return n;
}

}  // namespace

TEST(EngineMenuOnOpenAL, RunsWithOpenALSounds) {
  use_null_output();
  testsupport::TempFolder dir;
  {
    testsupport::HeadlessEngine engine(false);
    testsupport::RecordingSpeechScope speech;
    dazuz::initialize(dazuz::AudioBackend::OPENAL);
    dazuz::show_window();
    auto world = oa::audio_world;

    // The open sound is missing: the menu stays silent there and goes on.
    dazuz::ui::menu::Menu menu(dir.write("scroll.wav", tone_wav(400)), dir.write("enter.wav", tone_wav(1000)),
                               dir / "missing.wav", dir.write("border.wav", tone_wav(400)),
                               dir.write("music.wav", tone_wav(3000, 2)));
    menu.add_item_tts("first");
    menu.add_item_tts("second", "two");
    // A menu still running long after the script has run out fails the test
    // instead of hanging it.
    int turns = 0;
    menu.set_callback([&](dazuz::ui::menu::Menu& m) {
      if (++turns > 200) m.running = false;
    });
    engine.window().script({
        {ScriptedWindow::other(dazuz::WINDOWEVENT)},  // the first snapshot of the keyboard
        {ScriptedWindow::key_down(dazuz::K_DOWN)},
        {ScriptedWindow::key_up(dazuz::K_DOWN)},
        {ScriptedWindow::key_down(dazuz::K_DOWN)},  // at the bottom: the border sound
        {ScriptedWindow::key_up(dazuz::K_DOWN)},
        {ScriptedWindow::key_down(dazuz::K_RETURN)},
    });
    EXPECT_EQ(menu.run(), "two");
    EXPECT_LT(turns, 200);
    EXPECT_EQ(speech->texts(), (std::vector<std::string>{"select an option", "second", "second"}));

    EXPECT_EQ(world->state(*own(menu.music).source), oa::SourceState::stopped);
    EXPECT_EQ(world->state(*own(menu.enter_sound).source), oa::SourceState::playing);
    EXPECT_NE(world->state(*own(menu.scroll_sound).source), oa::SourceState::unplayed);
    EXPECT_EQ(al_buffers(*own(menu.scroll_sound).source), 1);
    EXPECT_NE(world->state(*own(menu.border_sound).source), oa::SourceState::unplayed);
    EXPECT_EQ(own(menu.open_sound).source->pending(), 0u);
    EXPECT_EQ(al_buffers(*own(menu.open_sound).source), 0);
  }
  oa::reset_state();
}
