// The game's menu dressing and its yes/no question through the real engine
// pump on the scripted window, the manual clock, the silent device and a
// recording speech output. Each key script ends with the window closing: a
// question that does not return where it should ends the process there
// (ProcessEnded) instead of hanging the test.
#include "core/menustuff.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/system.h"
#include "tools/ui_fixture.h"

using namespace dazuz;  // key codes
using namespace uitest;
using core::menustuff::setupmenu;
using core::menustuff::yes_no;
using Texts = std::vector<std::string>;

namespace {

const std::vector<std::pair<std::string, double>> game_menu_sounds = {
    {"menu_music.ogg", 3}, {"menu_move.ogg", 0.1},  {"menu_select.ogg", 0.1},
    {"menu_back.ogg", 0.1}, {"menu_question.ogg", 0.2}};

const Frame close_window = {ScriptedWindow::quit_event()};

// The key that ends a question goes down in the last frame before the close.
Frames down(int key) { return {{ScriptedWindow::key_down(key)}}; }

class MenuStuffTest : public UiTest {
 protected:
  MenuStuffTest() : UiTest(game_menu_sounds) {}

  // The player's keys come after one quiet turn, then the window closes.
  void script(const Frames& keys) { engine.window().script(idle(1) + keys + Frames{close_window}); }
  void expect_returned_before_close() { EXPECT_EQ(engine.window().frames_left(), 1u); }
};

TEST_F(MenuStuffTest, SetupmenuDressesEveryMenuAlike) {
  for (bool with_music : {true, false}) {
    SCOPED_TRACE(with_music ? "with music" : "without music");
    auto m = setupmenu(with_music);
    EXPECT_EQ(m.enable_music, with_music);
    EXPECT_EQ(m.music, "menu_music.ogg");
    EXPECT_TRUE(m.fade_music);
    EXPECT_EQ(m.click_sound, "menu_move.ogg");
    EXPECT_EQ(m.enter_sound, "menu_select.ogg");
    EXPECT_EQ(m.escape_sound, "menu_back.ogg");
    EXPECT_EQ(m.open_sound, "");
    EXPECT_TRUE(m.items.empty());
    EXPECT_EQ(m.mus != nullptr && m.mus->is_active(), with_music) << "the music is loaded only with music on";
  }
  EXPECT_EQ(setupmenu().enable_music, true) << "music by default";
  EXPECT_TRUE(started().empty()) << "nothing plays before the menu runs";
}

TEST_F(MenuStuffTest, AMenuWithMusicPlaysItAndFadesItOnLeaving) {
  auto m = setupmenu();
  m.add_item_tts("Start", "start");
  // The fade pumps as it goes, so no close follows the keys here: a menu still
  // turning long after them fails instead.
  engine.window().script(idle(1) + press(K_DOWN) + down(K_RETURN));
  int idle_turns = 0;
  m.callback = [&](tools::menu::menu&) {
    if (engine.window().frames_left() == 0 && ++idle_turns > 200) throw std::runtime_error("the menu never returned");
  };
  const tools::menu::menu_item* chosen = m.run("Main menu");
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->name, "start");
  EXPECT_EQ(started(), (Texts{"menu_music.ogg", "menu_move.ogg", "menu_select.ogg"}));
  EXPECT_EQ(said(), (Texts{"Main menu", "Start"}));
  EXPECT_FALSE(m.mus->handle && m.mus->handle->is_playing()) << "faded out and stopped";
}

// ---------------------------------------------------------------------------
// yes_no: one fresh engine per key script

struct YesNoCase {
  const char* name;
  std::string prompt, option1, option2;
  bool cue;
  Frames keys;  // the question returns on the last of them
  int answer;
  Texts sounds;
  Texts spoken;
};

void PrintTo(const YesNoCase& c, std::ostream* os) { *os << c.name; }

class YesNoKeys : public MenuStuffTest, public ::testing::WithParamInterface<YesNoCase> {};

const YesNoCase yes_no_cases[] = {
    {"Down then Enter is yes", "Post?", "yes", "no", true, press(K_DOWN) + down(K_RETURN), 1,
     {"menu_question.ogg", "menu_move.ogg", "menu_select.ogg"}, {"Post?", "yes"}},
    {"Up then Enter is no", "Post?", "yes", "no", true, press(K_UP) + down(K_RETURN), 2,
     {"menu_question.ogg", "menu_move.ogg", "menu_select.ogg"}, {"Post?", "no"}},
    {"Escape declines", "Post?", "yes", "no", true, down(K_ESCAPE), 2, {"menu_question.ogg", "menu_back.ogg"},
     {"Post?"}},
    {"Enter before any answer is focused waits", "Post?", "yes", "no", true,
     press(K_RETURN) + press(K_DOWN) + down(K_RETURN), 1, {"menu_question.ogg", "menu_move.ogg", "menu_select.ogg"},
     {"Post?", "yes"}},
    {"Down twice is the second answer", "Post?", "yes", "no", true, press(K_DOWN) + press(K_DOWN) + down(K_RETURN),
     2, {"menu_question.ogg", "menu_move.ogg", "menu_move.ogg", "menu_select.ogg"}, {"Post?", "yes", "no"}},
    {"Tab repeats the question", "Post?", "yes", "no", true, press(K_TAB) + down(K_ESCAPE), 2,
     {"menu_question.ogg", "menu_back.ogg"}, {"Post?", "Post?"}},
    {"the caller's own answers", "Buy more?", "yes", "I'm good for now", true, press(K_UP) + down(K_RETURN), 2,
     {"menu_question.ogg", "menu_move.ogg", "menu_select.ogg"}, {"Buy more?", "I'm good for now"}},
    {"without the cue the menu's own sounds still play", "Copy download link to clipboard?", "yes", "no", false,
     press(K_DOWN) + down(K_RETURN), 1, {"menu_move.ogg", "menu_select.ogg"},
     {"Copy download link to clipboard?", "yes"}},
    {"an empty prompt says nothing first", "", "yes", "no", true, press(K_DOWN) + down(K_RETURN), 1,
     {"menu_question.ogg", "menu_move.ogg", "menu_select.ogg"}, {"yes"}},
};

TEST_P(YesNoKeys, KeyTable) {
  const YesNoCase& c = GetParam();
  script(c.keys);
  EXPECT_EQ(yes_no(c.prompt, c.option1, c.option2, c.cue), c.answer);
  expect_returned_before_close();
  EXPECT_EQ(started(), c.sounds) << "no music: the question is built without";
  EXPECT_EQ(said(), c.spoken);
}

INSTANTIATE_TEST_SUITE_P(MenuStuff, YesNoKeys, ::testing::ValuesIn(yes_no_cases), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
  }
  return name;
});

TEST_F(MenuStuffTest, TwoQuestionsInARowEachStandAlone) {
  script(press(K_DOWN) + press(K_RETURN) + press(K_UP) + down(K_RETURN));
  EXPECT_EQ(yes_no("Statistics?"), 1);
  EXPECT_EQ(yes_no("Post?"), 2) << "nothing carries over: Up from no focus is the second answer";
  expect_returned_before_close();
  EXPECT_EQ(started(), (Texts{"menu_question.ogg", "menu_move.ogg", "menu_select.ogg", "menu_question.ogg",
                              "menu_move.ogg", "menu_select.ogg"}));
  EXPECT_EQ(said(), (Texts{"Statistics?", "yes", "Post?", "no"}));
}

TEST_F(MenuStuffTest, ClosingTheWindowEndsTheProgramFromTheQuestion) {
  script({});
  EXPECT_THROW(yes_no("Post?"), platform::ProcessEnded);
}

}  // namespace
