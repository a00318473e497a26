// The engine's audio menu on the scripted window (one frame per turn), a
// recording speech output and the BASS layer's silent device, whose streams
// follow the manual clock. Which sounds started is read from the sound log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dazuz/audio/bass/bass.h"
#include "dazuz/audio/bass/sound.h"
#include "dazuz/dazuz.h"
#include "dazuz/errors.h"
#include "dazuz/ui/ui.h"
#include "platform/bass/sound_file.h"
#include "support/headless_engine.h"
#include "support/manual_clock.h"
#include "support/recording_speech.h"
#include "support/sound_log.h"
#include "support/temp_folder.h"

using dazuz::ui::Menu;
using dazuz::ui::YesNoMenu;
using testsupport::ScriptedWindow;
using Frame = ScriptedWindow::Frame;
using Spoken = testsupport::RecordingSpeech::Spoken;
using Items = std::vector<std::pair<std::string, std::string>>;
using namespace dazuz;  // key codes

namespace {

// Both events go into one frame, so a single turn of the menu sees a complete press and release of
// the key.
Frame press(int code) { return {ScriptedWindow::key_down(code), ScriptedWindow::key_up(code)}; }
const Frame focus = {ScriptedWindow::other(WINDOWEVENT)};  // the first frame records no press
const Frame up = press(K_UP), down = press(K_DOWN), ret = press(K_RETURN), esc = press(K_ESCAPE);

// These are the file stems that started() reports. make_menu passes them to Menu in this order:
// scroll, enter, open, border, music.
const char* const sound_names[] = {"scroll", "enter", "open", "border", "music"};

// Members are built in declaration order, so dir exists before sound_log opens its log file inside
// it.
class MenuTest : public ::testing::Test {
 protected:
  testsupport::ManualClock clock;
  testsupport::HeadlessEngine engine;
  testsupport::RecordingSpeechScope speech;
  testsupport::TempFolder dir;
  testsupport::SoundLogScope sound_log{dir / "sounds.log"};

  // 2 * 8000 samples at 8000 Hz mono gives the two seconds; each name becomes a 16-bit WAV in the
  // temp folder.
  MenuTest() {
    // Two seconds of quiet tone each: every sound started in a test is still
    // playing at its end unless it was stopped.
    std::vector<std::int16_t> samples(2 * 8000, 100);
    for (const char* name : sound_names) {
      dir.write(std::string(name) + ".wav",
                platform::bass::encode_sound_file(samples, 1, 8000, platform::bass::SoundFileFormat::Wav16));
    }
  }

  std::unique_ptr<Menu> make_menu(const Items& items) {
    auto menu = std::make_unique<Menu>(dir / "scroll.wav", dir / "enter.wav", dir / "open.wav", dir / "border.wav",
                                       dir / "music.wav");
    // An item whose name is empty, like "Quit" in three, makes run return its text instead ("Down
    // to the bottom" expects "Quit").
    for (const auto& [text, name] : items) menu->add_item_tts(text, name);
    return menu;
  }

  // The sounds started since the last call, by name, and whether each looped.
  std::vector<std::string> started() {
    std::vector<std::string> names;
    for (const auto& sound : sound_log.started()) {
      // rfind yields npos when there is no '/', and npos + 1 wraps to 0, so a bare name is kept
      // whole; "/tmp/x/music.wav" becomes "music.wav".
      const std::string file = sound.name.substr(sound.name.rfind('/') + 1);
      // Everything from the first '.' is dropped, so "music.wav" becomes "music"; a looped start
      // would need " (looped)" in the expected list.
      names.push_back(file.substr(0, file.find('.')) + (sound.looped ? " (looped)" : ""));
    }
    return names;
  }

  static bool playing(const std::unique_ptr<audio::AnySound>& sound) {
    // dynamic_cast on a reference throws std::bad_cast if the menu's sound is not BASS-backed.
    auto& bass = dynamic_cast<audio::ErasedSound<audio::bass::Sound>&>(*sound).sound;
    // A sound with no source object counts as not playing.
    return bass.get_source_object() != nullptr && bass.get_source_object()->is_playing();
  }

 private:
};

const Items three = {{"Play", "play"}, {"Options", "options"}, {"Quit", ""}};

}  // namespace

// Each case builds a fresh menu and checks the returned name, the speech after the intro, the
// sounds after music and open, the music state, running and the selected index. At the top, Up
// plays "border" and repeats "Play"; at the bottom, Down does the same with "Quit".
TEST_F(MenuTest, KeyScripts) {
  struct Case {
    const char* name;
    std::vector<Frame> frames;
    std::string result;
    std::vector<Spoken> spoken;  // after the intro
    std::vector<std::string> sounds;  // after music and open sound
    bool music_stopped;
    bool running_after;
    long long count_after;
    Items items = three;
    Menu::Callback callback = nullptr;
  };
  // turns is captured by reference, and only the last case's callback touches it, so it is 0 when
  // that case starts. That case's first turn is focus and its second is down; ending the run there
  // returns "options" without the enter sound, with the music still playing.
  int turns = 0;
  const Case cases[] = {
      {"Return straight away", {focus, ret}, "play", {}, {"enter"}, true, false, 0},
      {"Up at the top", {focus, up, ret}, "play", {{"Play", true}}, {"border", "enter"}, true, false, 0},
      {"Down to the bottom and past it", {focus, down, down, down, ret}, "Quit",
       {{"Options", true}, {"Quit", true}, {"Quit", true}}, {"scroll", "scroll", "border", "enter"}, true, false, 2},
      {"down and back up", {focus, down, up, ret}, "play", {{"Options", true}, {"Play", true}},
       {"scroll", "scroll", "enter"}, true, false, 0},
      {"a held key moves one step",
       {focus, {ScriptedWindow::key_down(K_DOWN)}, {ScriptedWindow::repeat(K_DOWN)}, {}, {ScriptedWindow::key_up(K_DOWN)},
        ret},
       "options", {{"Options", true}}, {"scroll", "enter"}, true, false, 1},
      {"one item: both borders", {focus, up, down, ret}, "only", {{"Only", true}, {"Only", true}},
       {"border", "border", "enter"}, true, false, 0, {{"Only", "only"}}},
      {"Escape", {focus, down, esc}, "-1", {{"Options", true}}, {"scroll", "enter"}, true, true, 1},
      {"a callback that ends the run after its turn", {focus, down}, "options", {{"Options", true}}, {"scroll"}, false,
       false, 1, three, [&](Menu& m) {
         if (++turns == 2) m.running = false;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto menu = make_menu(c.items);
    if (c.callback) menu->set_callback(c.callback);
    // The recording speech spans the whole fixture, so each case clears it; started() reports only
    // sounds begun since the previous call, so the sounds need no clearing.
    speech->spoken.clear();
    engine.window().script(c.frames);
    EXPECT_EQ(menu->run(), c.result);
    // Zero frames left shows that run used up the whole script, no more and no less.
    EXPECT_EQ(engine.window().frames_left(), 0u);

    // By default the intro is "select an option" and interrupts.
    std::vector<Spoken> spoken = {{"select an option", true}};
    spoken.insert(spoken.end(), c.spoken.begin(), c.spoken.end());
    EXPECT_EQ(speech->spoken, spoken);
    std::vector<std::string> sounds = {"music", "open"};
    sounds.insert(sounds.end(), c.sounds.begin(), c.sounds.end());
    EXPECT_EQ(started(), sounds);
    EXPECT_EQ(playing(menu->music), !c.music_stopped);
    EXPECT_EQ(menu->running, c.running_after);
    // count is the selected index: 2 after moving to Quit, 1 on Options.
    EXPECT_EQ(menu->count, c.count_after);
  }
}

TEST_F(MenuTest, IntroAndRepeatedRuns) {
  auto menu = make_menu(three);
  engine.window().script({focus, down, ret});
  // An empty intro is not spoken at all.
  EXPECT_EQ(menu->run(""), "options");
  EXPECT_EQ(speech->spoken, (std::vector<Spoken>{{"Options", true}})) << "no intro";

  // A second run starts on the first item; the intro's flag is its own, the
  // items keep shouldInterrupt.
  speech->spoken.clear();
  menu->shouldInterrupt = false;
  // There is no focus frame here: Up at once plays the border and speaks "Play", so the previous
  // run's selection of Options was not kept.
  engine.window().script({up, ret});
  EXPECT_EQ(menu->run("Main menu", false), "play");
  EXPECT_EQ(speech->spoken, (std::vector<Spoken>{{"Main menu", false}, {"Play", false}}));

  // Any speaker will do.
  std::vector<std::string> heard;
  // Adding a speech method sets shouldInterrupt back to true, as the next check confirms. The
  // intro and the items then go to this speaker.
  menu->add_speech_method([&](const std::string& text, bool) { heard.push_back(text); });
  EXPECT_TRUE(menu->shouldInterrupt);
  engine.window().script({down, ret});
  EXPECT_EQ(menu->run(), "options");
  EXPECT_EQ(heard, (std::vector<std::string>{"select an option", "Options"}));
}

TEST_F(MenuTest, ItemsAndCallbacks) {
  auto menu = make_menu({});
  menu->add_item_tts("Start", "first");
  menu->add_item_tts("Help");
  // The repeated text updates the name but keeps the item's place, while "Help", given no name,
  // takes its text as its name.
  menu->add_item_tts("Start", "second");  // the same text: its place stays, the name is new
  EXPECT_EQ(menu->items, (Items{{"Start", "second"}, {"Help", "Help"}}));

  int calls = 0;
  menu->set_callback([&](Menu&) { ++calls; });
  try {
    // A null callback throws InvalidValue with this message, and the callback set before it stays
    // in place.
    menu->set_callback(nullptr);
    FAIL() << "an empty callback was taken";
  } catch (const dazuz::InvalidValue& e) {
    EXPECT_STREQ(e.what(), "Callback must be a function.");
  }
  engine.window().script({focus, ret});
  EXPECT_EQ(menu->run(), "second");
  // Two scripted frames mean two turns, so the callback ran twice.
  EXPECT_EQ(calls, 2) << "the previous callback stayed, called once per turn";

  YesNoMenu question;
  // A YesNoMenu starts with these two items and no further setup.
  EXPECT_EQ(question.items, (Items{{"yes", "yes"}, {"no", "no"}}));
}

TEST_F(MenuTest, EdgesOfRunning) {
  // No items: "-1" at once, nothing played, said or pumped.
  auto empty = make_menu({});
  // pumps counts the window's event pumps; it must not change during a run that has no items.
  const int pumps = engine.window().pumps;
  EXPECT_EQ(empty->run(), "-1");
  EXPECT_EQ(engine.window().pumps, pumps);
  EXPECT_TRUE(speech->spoken.empty());
  EXPECT_TRUE(started().empty());

  // The engine not running: the start, then the first item without a turn.
  auto menu = make_menu(three);
  // While the engine flag is false, run still plays music and open, then returns the first item.
  // The flag is global, so it is set back before the checks that could stop the test.
  dazuz::running = false;
  EXPECT_EQ(menu->run(), "play");
  dazuz::running = true;
  EXPECT_EQ(engine.window().pumps, pumps);
  EXPECT_EQ(started(), (std::vector<std::string>{"music", "open"}));
  EXPECT_TRUE(playing(menu->music));
}

TEST_F(MenuTest, SoundsThatDoNotLoadLeaveTheMenuSilent) {
  dir.write("not-a-sound.wav", "plain text");
  // The three sounds are a missing file, an empty path and a file that is not audio; the remaining
  // arguments take their defaults.
  Menu menu(dir / "missing.wav", "", dir / "not-a-sound.wav");
  menu.add_item_tts("One");
  menu.add_item_tts("Two");
  engine.window().script({focus, down, down, esc});
  EXPECT_EQ(menu.run(), "-1");
  EXPECT_TRUE(started().empty());
  // The second Down on the last item speaks "Two" again, even though no border sound can play.
  EXPECT_EQ(speech->texts(), (std::vector<std::string>{"select an option", "Two", "Two"}));
}

TEST(MenuWithoutEngine, NeedsAStartedEngine) {
  // This is a plain TEST without the fixture, so the only engine is this one, built with false.
  testsupport::HeadlessEngine engine(false);
  EXPECT_THROW(Menu(), dazuz::RuntimeError);
}
