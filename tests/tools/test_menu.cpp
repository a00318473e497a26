// The spoken menu through the real engine pump on the scripted window (one
// frame per 5 ms turn), the manual clock, the silent device and a recording
// speech output: construction, entries, the keys of the run loop with their
// sounds and speech, music volume and fades, intro, callback.
#include "tools/menu.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/prefs.h"
#include "platform/system.h"
#include "ui_fixture.h"

using namespace dazuz;  // key codes
using namespace uitest;
using tools::menu::item_states;
using tools::menu::item_types;
using tools::menu::menu;
using tools::menu::menu_item;
using Texts = std::vector<std::string>;

namespace {

const std::vector<std::pair<std::string, double>> menu_sounds = {
    {"click.wav", 2},   {"enter.wav", 2}, {"edge.wav", 2},    {"wrap.wav", 2},      {"open.wav", 2},
    {"escape.wav", 2},  {"checked.wav", 2}, {"unchecked.wav", 2}, {"music.wav", 3}, {"intro.wav", 0.5}};

// The fixture's menus run on the engine pump with the manual clock, while started() and said()
// record the sounds and speech of each run.
class MenuTest : public UiTest {
 protected:
  MenuTest() : UiTest(menu_sounds) {}

  // The six sound options the navigation tests expect are filled in on top of the given options,
  // and open and escape sounds stay as the caller set them.
  static menu::options sounding(menu::options o = {}) {
    o.click_sound = "click.wav";
    o.enter_sound = "enter.wav";
    o.edge_sound = "edge.wav";
    o.wrap_sound = "wrap.wav";
    o.unchecked_sound = "unchecked.wav";
    o.checked_sound = "checked.wav";
    return o;
  }
  // Three entries named a, b and c, spoken as Alpha, Beta and Gamma.
  static void add_three(menu& m) {
    m.add_item_tts("Alpha", "a");
    m.add_item_tts("Beta", "b");
    m.add_item_tts("Gamma", "c");
  }

  // Runs the menu over the frames after one quiet turn (the player presses
  // keys once the menu is open); a menu still turning a second after the
  // script has run out fails the test instead of hanging it.
  menu_item* run(menu& m, const Frames& frames, std::optional<std::string> intro = std::nullopt,
                 bool is_intro_tts = true, int starting_position = -1) {
    // One quiet frame comes before the keys, so the menu is open and polling when the first key
    // arrives.
    engine.window().script(idle(1) + frames);
    auto own = m.callback;
    int idle_turns = 0;
    // The test's own callback is wrapped so it still runs each turn. Once the script is empty,
    // more than 200 further turns (a second at 5 ms a turn) throw, so a menu that ignores Escape
    // fails the test instead of looping.
    m.callback = [&, own](menu& self) {
      if (own) own(self);
      if (engine.window().frames_left() == 0 && ++idle_turns > 200) throw std::runtime_error("the menu never returned");
    };
    menu_item* chosen = m.run(std::move(intro), is_intro_tts, starting_position);
    // The caller's callback is put back, so the watchdog does not stack up across runs of the same
    // menu.
    m.callback = own;
    // Key releases left in the script go by before the next run.
    while (engine.window().frames_left() > 0) dazuz::process_events();
    return chosen;
  }
  // The music counts as playing only when the menu has a music sound, that sound has a handle and
  // the handle reports playing.
  bool music_playing(const menu& m) { return m.mus && m.mus->handle && m.mus->handle->is_playing(); }
};

TEST_F(MenuTest, DefaultsAndOptions) {
  // Setting mmv before construction shows that music_volume is read from the preference when the
  // menu is built.
  core::prefs::mmv = -7;
  menu plain;
  EXPECT_FALSE(plain.callback);
  EXPECT_TRUE(plain.enable_music);
  EXPECT_EQ(plain.music, "");
  EXPECT_EQ(plain.music_volume, -7) << "the mmv preference at construction";
  EXPECT_FALSE(plain.fade_music);
  EXPECT_EQ(plain.fade_time, 25);
  EXPECT_EQ(plain.locked_message, "");
  EXPECT_FALSE(plain.pan_sounds);
  EXPECT_TRUE(plain.select_with_enter);
  EXPECT_TRUE(plain.home_and_end);
  EXPECT_FALSE(plain.wrap);
  EXPECT_FALSE(plain.announce_position_info);
  EXPECT_FALSE(plain.at_edge);
  EXPECT_EQ(plain.position, -1);
  EXPECT_TRUE(plain.items.empty());
  EXPECT_TRUE(plain.marked_items.empty());
  EXPECT_EQ(plain.mus, nullptr);

  // Options go in as designated initializers, and up_and_down=false leaves the default true, as
  // the expectation further down shows.
  menu with_music({.music = "music.wav", .up_and_down = false, .return_type = tools::menu::menu_index});
  ASSERT_NE(with_music.mus, nullptr);
  EXPECT_TRUE(with_music.mus->is_active());
  EXPECT_EQ(with_music.mus->volume(), -7);
  EXPECT_FALSE(music_playing(with_music)) << "nothing plays before run";
  EXPECT_TRUE(with_music.up_and_down) << "options the menu does not know change nothing";

  // With music disabled no music object is made, while a file that fails to load still gives a
  // music object that is not active.
  menu switched_off({.enable_music = false, .music = "music.wav"});
  EXPECT_EQ(switched_off.mus, nullptr);
  menu missing({.music = "missing.wav", .music_volume = -3});
  ASSERT_NE(missing.mus, nullptr);
  EXPECT_FALSE(missing.mus->is_active());
  // Building a menu starts no sound, not even its music.
  EXPECT_TRUE(started().empty());
}

TEST_F(MenuTest, EntriesSlidersAndCheckboxes) {
  menu m;
  // get_item is 1-based. A checkbox from add_checkbox starts at state 666, and one added as a
  // generic checkbox starts at 555.
  m.add_checkbox("Box", "box");
  m.add_item_tts("Option box", "ob", true, {.item_type = item_types["checkbox"]});
  m.add_slider("Slide", "s");
  // A generic slider starts at 0 in a range of 0 to 100 with step 1, and the false third argument
  // leaves the entry disabled.
  m.add_item_tts("Option slide", "os", false, {.item_type = item_types["slider"]});
  m.add_item_tts("Plain", "p");
  // An unknown item type gives an entry with neither slider nor state.
  m.add_item_tts("Odd", "o", true, {.item_type = 999});
  EXPECT_EQ(m.get_item(1).state, 666);
  EXPECT_EQ(m.get_item(2).state, 555);
  EXPECT_EQ(m.get_item(3).slider->value, 1);
  const auto& option_slider = *m.get_item(4).slider;
  EXPECT_EQ(option_slider.value, 0);
  EXPECT_EQ(option_slider.min, 0);
  EXPECT_EQ(option_slider.max, 100);
  EXPECT_EQ(option_slider.step, 1);
  EXPECT_FALSE(m.get_item(4).enabled);
  EXPECT_FALSE(m.get_item(5).slider.has_value());
  EXPECT_FALSE(m.get_item(5).state.has_value());
  EXPECT_FALSE(m.get_item(6).slider.has_value() || m.get_item(6).state.has_value());
  EXPECT_TRUE(m.get_item(1).is_tts);
  EXPECT_EQ(&m.get_item(1), &m.items.front());
  // Index 0 and one past the last entry throw IndexError, and an unknown type name throws
  // MissingKey.
  EXPECT_THROW(m.get_item(0), dazuz::IndexError);
  EXPECT_THROW(m.get_item(7), dazuz::IndexError);
  EXPECT_THROW(item_types["dial"], dazuz::MissingKey);

  // Only 1 and true map to 666; every other value tried maps to 555.
  EXPECT_EQ(tools::menu::convert_to_menu_state(1), 666);
  EXPECT_EQ(tools::menu::convert_to_menu_state(true), 666);
  for (long long other : {0LL, 2LL, -1LL}) EXPECT_EQ(tools::menu::convert_to_menu_state(other), 555);
}

TEST_F(MenuTest, SliderSteps) {
  struct Case {
    double value, step;
    int direction;
    double after;
    std::string spoken;
  };
  // Direction 1 adds the step, 2 subtracts it and 3 leaves the value. The result is clamped to the
  // default 0 to 100, so 95+10 gives 100 and 5-10 gives 0, yet 150-1 gives 149. The new value is
  // spoken even when it does not change.
  const Case cases[] = {
      {95, 10, 1, 100, "100"}, {100, 10, 1, 100, "100"}, {150, 1, 1, 100, "100"}, {150, 1, 2, 149, "149"},
      {5, 10, 2, 0, "0"},      {40, 1, 3, 40, "40"},      {2.5, 1, 1, 3.5, "3.5"},
  };
  for (const auto& c : cases) {
    tools::menu::menu_slider s({.step = c.step, .initial_value = c.value});
    s.adjust(c.direction);
    EXPECT_EQ(s.value, c.after);
    EXPECT_EQ(said(), Texts{c.spoken});
  }
  EXPECT_TRUE(started().empty()) << "a slider plays no sound";
}

TEST_F(MenuTest, SpokenTextOfAnEntry) {
  menu m;
  m.add_item_tts("Volume", "v", true, {.item_type = item_types["slider"], .value = 40});
  // A checkbox is spoken as checked only for the checked state, so the state 12 is read as
  // unchecked.
  m.add_checkbox("Sound", "s", true, item_states["checked"]);
  m.add_checkbox("Music", "m", true, item_states["unchecked"]);
  m.add_checkbox("Odd", "o", true, 12);
  m.add_item_tts("Quit", "q");
  const Texts plain = {"Volume. Left-right slider. Current value: 40", "Sound. Checkbox checked",
                       "Music. Checkbox unchecked", "Odd. Checkbox unchecked", "Quit"};
  for (int n = 0; n < 5; ++n) {
    m.position = n;
    EXPECT_EQ(m.return_speak_item(), plain[n]);
  }
  // With position info on, " N of M" is appended using the 1-based place and the entry count, so
  // position 4 of five entries is "5 of 5".
  m.announce_position_info = true;
  m.position = 0;
  EXPECT_EQ(m.return_speak_item(), "Volume. Left-right slider. Current value: 40. 1 of 5");
  m.position = 4;
  EXPECT_EQ(m.return_speak_item(), "Quit. 5 of 5");
}

TEST_F(MenuTest, MovesAtTheEdgesWithAndWithoutWrap) {
  struct Case {
    const char* name;
    int start;
    bool wrap;
    bool home_and_end;
    Frames keys;
    Texts sounds;
    Texts spoken;
    int position;
  };
  // With no focus, Down goes to the first entry and Up to the last. At an edge without wrap the
  // edge sound plays, nothing is spoken and the focus stays. With wrap, the wrap sound plays and
  // then the click as the other end is spoken. Home on the first entry still clicks. With no
  // focus, Left, Right, Space and Enter do nothing.
  const Case cases[] = {
      {"Down with no focus", -1, false, true, press(K_DOWN), {"click.wav"}, {"Alpha"}, 0},
      {"Up with no focus", -1, false, true, press(K_UP), {"click.wav"}, {"Gamma"}, 2},
      {"Down to a neighbour", 0, false, true, press(K_DOWN), {"click.wav"}, {"Beta"}, 1},
      {"Up at the top", 0, false, true, press(K_UP), {"edge.wav"}, {}, 0},
      {"Up at the top, twice, then Down", 0, false, true, press(K_UP) + press(K_UP) + press(K_DOWN),
       {"edge.wav", "edge.wav", "click.wav"}, {"Beta"}, 1},
      {"Up at the top, wrapping", 0, true, true, press(K_UP), {"wrap.wav", "click.wav"}, {"Gamma"}, 2},
      {"Down at the bottom", 2, false, true, press(K_DOWN), {"edge.wav"}, {}, 2},
      {"Down at the bottom, wrapping", 2, true, true, press(K_DOWN), {"wrap.wav", "click.wav"}, {"Alpha"}, 0},
      {"Home", 2, false, true, press(K_HOME), {"click.wav"}, {"Alpha"}, 0},
      {"Home on the first entry", 0, false, true, press(K_HOME), {"click.wav"}, {"Alpha"}, 0},
      {"End", 0, false, true, press(K_END), {"click.wav"}, {"Gamma"}, 2},
      {"Home and End switched off", 1, false, false, press(K_HOME) + press(K_END), {}, {}, 1},
      {"Left, Right, Space and Enter with no focus", -1, false, true,
       press(K_LEFT) + press(K_RIGHT) + press(K_SPACE) + press(K_RETURN), {}, {}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    menu m(sounding({.home_and_end = c.home_and_end, .wrap = c.wrap}));
    add_three(m);
    forget_output();
    // Every case ends with Escape, so each run returns nullptr and the checks look only at side
    // effects.
    EXPECT_EQ(run(m, c.keys + press(K_ESCAPE), std::nullopt, true, c.start), nullptr);
    EXPECT_EQ(started(), c.sounds);
    EXPECT_EQ(said(), c.spoken);
    EXPECT_EQ(m.position, c.position);
  }
}

// Holding Down for 700 ms, at 5 ms a turn, gives six moves from entry 0, so the focus ends on
// Entry 6 after speaking Entries 1 to 6.
TEST_F(MenuTest, HeldDownRepeats) {
  menu m(sounding());
  for (int n = 0; n < 30; ++n) m.add_item_tts("Entry " + std::to_string(n), "");
  // Held 700 ms: at once, at 500 ms, then every 50 ms: 500, 550, 600, 650, 700.
  run(m, Frames{{ScriptedWindow::key_down(K_DOWN)}} + idle(140) + Frames{{ScriptedWindow::key_up(K_DOWN)}} +
             press(K_ESCAPE),
      std::nullopt, true, 0);
  EXPECT_EQ(m.position, 6);
  EXPECT_EQ(said(), (Texts{"Entry 1", "Entry 2", "Entry 3", "Entry 4", "Entry 5", "Entry 6"}));
}

// Each Page Down report lowers the music by 1 dB and writes mmv. Held 1.6 s, the key reports at 0
// and every 50 ms from 500 to 1400, twenty steps reaching -20, and later reports change nothing.
TEST_F(MenuTest, PageDownHeldFromFullVolumeStopsAtMinus20WithMmvFollowing) {
  menu m({.music = "music.wav"});
  add_three(m);
  std::vector<long long> mmv_each_turn;
  m.callback = [&](menu&) { mmv_each_turn.push_back(core::prefs::mmv); };
  run(m, Frames{{ScriptedWindow::key_down(K_PAGEDOWN)}} + idle(320) + Frames{{ScriptedWindow::key_up(K_PAGEDOWN)}} +
             press(K_ESCAPE));
  // A turn's callback sees what the keys of the turn before did.
  std::vector<long long> step_ms, values;
  // The scan starts at turn 2 because turn 0 is the quiet frame and the callback runs before the
  // keys. The change made on the key-down turn 1 is first seen at turn 2, which is 0 ms.
  for (std::size_t k = 2; k < mmv_each_turn.size(); ++k) {
    if (mmv_each_turn[k] != mmv_each_turn[k - 1]) {
      step_ms.push_back(5 * static_cast<long long>(k - 2));
      values.push_back(mmv_each_turn[k]);
    }
  }
  std::vector<long long> expected_ms = {0}, expected_values;
  for (long long t = 500; t <= 1400; t += 50) expected_ms.push_back(t);
  for (long long v = -1; v >= -20; --v) expected_values.push_back(v);
  EXPECT_EQ(step_ms, expected_ms);
  EXPECT_EQ(values, expected_values);
  EXPECT_EQ(m.mus->volume(), -20);
  EXPECT_EQ(core::prefs::mmv, -20);
  EXPECT_TRUE(music_playing(m)) << "a menu that does not fade keeps its music";
  EXPECT_EQ(started(), Texts{"music.wav"});
}

TEST_F(MenuTest, MusicKeysThatChangeNothing) {
  struct Case {
    const char* name;
    menu::options options;
    int key;
    int volume_after;  // of a music that loaded
  };
  const Case cases[] = {
      {"Page Up at full volume", {.music = "music.wav", .music_volume = 0}, K_PAGEUP, 0},
      {"Page Down at -20 dB", {.music = "music.wav", .music_volume = -20}, K_PAGEDOWN, -20},
      {"music switched off", {.enable_music = false, .music = "music.wav"}, K_PAGEDOWN, 0},
      {"no music", {}, K_PAGEUP, 0},
      {"music that did not load", {.music = "missing.wav"}, K_PAGEDOWN, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    menu m(c.options);
    add_three(m);
    // mmv is set after construction, so a value still at 3 proves nothing wrote it. The volume
    // itself came from the options.
    core::prefs::mmv = 3;
    run(m, press(c.key) + press(K_ESCAPE));
    EXPECT_EQ(core::prefs::mmv, 3) << "not written";
    if (m.mus && m.mus->is_active()) {
      EXPECT_EQ(m.mus->volume(), c.volume_after);
    }
  }
  // From below -20 dB Page Up climbs.
  menu low({.music = "music.wav", .music_volume = -30});
  // -30 is below the Page Down floor, and Page Up still raises it by one step to -29 and writes
  // that to mmv.
  run(low, press(K_PAGEUP) + press(K_ESCAPE));
  EXPECT_EQ(core::prefs::mmv, -29);
}

TEST_F(MenuTest, EnterReturnsTheEntryAfterItsSoundAndTheFade) {
  menu m(sounding({.music = "music.wav", .fade_music = true}));
  add_three(m);
  // Enter on the disabled Beta plays the enter sound and speaks locked_message but does not
  // return, and the run continues to Gamma.
  m.items[1].enabled = false;
  m.locked_message = "That is locked";
  const double start = clock.now();
  menu_item* chosen = run(m, press(K_DOWN) + press(K_DOWN) + press(K_RETURN) + press(K_DOWN) + press(K_RETURN));
  EXPECT_EQ(chosen, &m.items[2]);
  EXPECT_EQ(chosen->name, "c");
  EXPECT_EQ(started(), (Texts{"music.wav", "click.wav", "click.wav", "enter.wav", "click.wav", "enter.wav"}));
  EXPECT_EQ(said(), (Texts{"Alpha", "Beta", "That is locked", "Gamma"}));
  // 10 turns of 5 ms, then the exit fade: 40 steps of 25 ms.
  EXPECT_NEAR(clock.now() - start, 0.050 + 1.000, 1e-4);
  // The exit fade ends at -40 and stops the music.
  EXPECT_EQ(m.mus->volume(), -40);
  EXPECT_FALSE(music_playing(m));
  EXPECT_EQ(m.position, 2) << "the focus stays where it was";
}

TEST_F(MenuTest, EnterDoesNothingWithoutSelectWithEnter) {
  menu m(sounding({.select_with_enter = false}));
  add_three(m);
  EXPECT_EQ(run(m, press(K_RETURN) + press(K_ESCAPE), std::nullopt, true, 0), nullptr);
  // With select_with_enter off, Enter on a focused entry plays nothing and returns nothing.
  EXPECT_TRUE(started().empty()) << "not even the enter sound";
}

TEST_F(MenuTest, CheckboxesAndMarkedItems) {
  menu m(sounding());
  m.add_checkbox("One", "1");
  m.add_checkbox("Two", "2", true, item_states["unchecked"]);
  m.add_checkbox("Three", "3");
  m.add_item_tts("Done", "done");
  forget_output();
  // Uncheck One, check Two, uncheck Three then check it again; Space on Done does nothing.
  menu_item* chosen =
      run(m, press(K_SPACE) + press(K_DOWN) + press(K_SPACE) + press(K_DOWN) + press(K_SPACE) + press(K_SPACE) +
                 press(K_DOWN) + press(K_SPACE) + press(K_RETURN),
          std::nullopt, true, 0);
  EXPECT_EQ(chosen->name, "done");
  EXPECT_EQ(started(), (Texts{"unchecked.wav", "click.wav", "checked.wav", "click.wav", "unchecked.wav", "checked.wav",
                              "click.wav", "enter.wav"}));
  EXPECT_EQ(said(), (Texts{"unchecked", "Two. Checkbox unchecked", "checked", "Three. Checkbox checked", "unchecked",
                           "checked", "Done"}));
  // On selection, marked_items collects pointers to the checked checkboxes in menu order.
  EXPECT_EQ(m.marked_items, (std::vector<menu_item*>{&m.items[1], &m.items[2]}));
  // A second selection appends again; nothing is emptied.
  run(m, press(K_RETURN), std::nullopt, true, 3);
  EXPECT_EQ(m.marked_items, (std::vector<menu_item*>{&m.items[1], &m.items[2], &m.items[1], &m.items[2]}));
}

TEST_F(MenuTest, SliderKeys) {
  menu m(sounding());
  // As the speech shows, the slider starts at 5 and moves in steps of 5 up to 10. Right at the top
  // speaks 10 again, and Left on the plain entry says nothing.
  m.add_slider("Speed", "speed", true, 0, 10, 5, 5);
  m.add_item_tts("Plain", "plain");
  forget_output();
  run(m, press(K_RIGHT) + press(K_RIGHT) + press(K_LEFT) + press(K_DOWN) + press(K_LEFT) + press(K_ESCAPE),
      std::nullopt, true, 0);
  EXPECT_EQ(said(), (Texts{"10", "10", "5", "Plain"}));
  EXPECT_EQ(m.items[0].slider->value, 5);
}

TEST_F(MenuTest, IntroOnEachSystem) {
  struct Case {
    const char* system;
    int start;
    Texts spoken;
  };
  const Case cases[] = {
      {"Linux", 0, {"Main menu. Alpha"}},
      {"Windows", 0, {"Main menu", "Alpha"}},
      {"Linux", -1, {"Main menu"}},
      {"Windows", -1, {"Main menu"}},
      {"Linux", 7, {"Main menu"}},  // no such entry: no focus
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.system) + " " + std::to_string(c.start));
    platform::set_platform_name(c.system);
    menu m(sounding({.open_sound = "open.wav"}));
    add_three(m);
    forget_output();
    // Tab speaks the intro again, which is the last line each case expects.
    run(m, press(K_TAB) + press(K_ESCAPE), "Main menu", true, c.start);
    Texts spoken = c.spoken;
    spoken.push_back("Main menu");  // Tab
    EXPECT_EQ(said(), spoken);
    EXPECT_EQ(started(), Texts{"open.wav"});
    EXPECT_EQ(m.position, c.start == 0 ? 0 : -1);
  }
  platform::reset_platform_name();
  // None of the speech in these runs interrupted earlier speech.
  for (const auto& spoken : speech->spoken) EXPECT_FALSE(spoken.interrupt);

  // An intro given as a sound is heard to its end before the menu turns.
  menu m(sounding());
  add_three(m);
  const double start = clock.now();
  int turns = 0;
  double first_turn = 0;
  // The first turn puts Escape in the script and records when it ran, which shows the menu turned
  // only after the intro.
  m.callback = [&](menu&) {
    if (turns++ > 0) return;
    first_turn = clock.now();
    engine.window().script(press(K_ESCAPE));
  };
  // The wait pumps without sleeping (and takes the keys pressed meanwhile).
  engine.window().advance_on_pump(&clock, 0.001);
  run(m, {}, "intro.wav", false);
  engine.window().advance_on_pump(nullptr, 0);
  // The first turn comes no sooner than the intro's 0.5 s, the only sound started is intro.wav and
  // nothing is spoken.
  EXPECT_GE(first_turn - start, 0.5);
  EXPECT_EQ(started(), Texts{"intro.wav"});
  EXPECT_TRUE(said().empty());
}

TEST_F(MenuTest, CallbackRunsEveryTurnBeforeTheKeys) {
  menu m(sounding());
  add_three(m);
  std::vector<int> positions, pumps;
  m.callback = [&](menu& self) {
    positions.push_back(self.position);
    pumps.push_back(engine.window().pumps);
  };
  // There are seven turns: the run's quiet frame, three idle frames, the down and up frames of
  // Down and the down frame of Return, which returns. The callback on Down's turn still sees -1
  // because the keys are handled after it.
  run(m, idle(3) + press(K_DOWN) + press(K_RETURN));
  // Quiet turns included, a call on every one of the 7 turns; the turn of the
  // Down still sees no focus.
  EXPECT_EQ(positions, (std::vector<int>{-1, -1, -1, -1, -1, 0, 0}));
  // The pump count goes up by exactly one between callbacks, so each turn pumps once.
  for (std::size_t n = 1; n < pumps.size(); ++n) EXPECT_EQ(pumps[n] - pumps[n - 1], 1) << "once per turn";
}

TEST_F(MenuTest, ExitFadesTheMusicToMinus40) {
  struct Case {
    const char* name;
    menu::options options;
    bool fades;
    int volume_after;
    double seconds;  // of the fade
  };
  // Fading goes down 1 dB per fade_time ms to -40. From 0 that is 40 steps of 25 ms, 1 s. From -10
  // it is 30 steps, 0.75 s. At 10 ms a step it is 0.4 s. Music that did not load takes no time.
  const Case cases[] = {
      {"from full volume", {.music = "music.wav", .fade_music = true}, true, -40, 1.0},
      {"from -10 dB", {.music = "music.wav", .music_volume = -10, .fade_music = true}, true, -40, 0.75},
      {"10 ms a step", {.music = "music.wav", .fade_music = true, .fade_time = 10}, true, -40, 0.4},
      {"no fade", {.music = "music.wav", .music_volume = -10}, false, -10, 0},
      {"music that did not load", {.music = "missing.wav", .fade_music = true}, true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    menu m(c.options);
    add_three(m);
    const double start = clock.now();
    run(m, press(K_ESCAPE));
    // The run's two turns, the quiet frame and Escape, take 10 ms, which is taken off before the
    // fade time is compared.
    EXPECT_NEAR(clock.now() - start - 0.010, c.seconds, 1e-4) << "two turns, then the fade";
    if (m.mus->is_active()) {
      EXPECT_EQ(m.mus->volume(), c.volume_after);
      EXPECT_EQ(music_playing(m), !c.fades);
    }
  }
  // fade() itself: to any end, at fade_time unless told.
  menu m({.music = "music.wav", .fade_time = 20});
  m.mus->play_looped();
  double start = clock.now();
  // fade(-5) from 0 at 20 ms a step takes 5 steps, 0.1 s, and then stops the music.
  m.fade(-5);
  EXPECT_NEAR(clock.now() - start, 0.100, 1e-4);
  EXPECT_EQ(m.mus->volume(), -5);
  EXPECT_FALSE(music_playing(m));
  start = clock.now();
  // An explicit step of 1 ms takes the five steps from -5 to -10 in 5 ms.
  m.fade(-10, 1);
  EXPECT_NEAR(clock.now() - start, 0.005, 1e-4);
  menu off({.enable_music = false, .music = "music.wav"});
  off.fade();  // no music sound: nothing to do
}

TEST_F(MenuTest, EmptyMenuOnlyLeaves) {
  menu m(sounding({.wrap = true}));
  // An empty menu plays and speaks nothing for movement keys, Enter returns nothing and only
  // Escape ends the run.
  EXPECT_EQ(run(m, press(K_UP) + press(K_DOWN) + press(K_HOME) + press(K_END) + press(K_RETURN) + press(K_ESCAPE)),
            nullptr);
  EXPECT_EQ(m.position, -1);
  EXPECT_TRUE(started().empty());
  EXPECT_TRUE(said().empty());
}

TEST_F(MenuTest, PannedSounds) {
  menu m(sounding({.pan_sounds = true}));
  add_three(m);
  run(m, press(K_DOWN) + press(K_DOWN) + press(K_DOWN) + press(K_DOWN) + press(K_ESCAPE));
  // sounds.log holds one tab-separated line per sound started. Field 0 is the file and field 3 is
  // read as the pan.
  std::ifstream log(dir / "sounds.log");
  std::vector<std::string> pans;
  for (std::string line; std::getline(log, line);) {
    std::vector<std::string> fields;
    // Each field runs from just past the last tab to the next tab. When no tab is left, substr
    // takes the rest of the line and the loop stops.
    for (std::size_t from = 0, tab;; from = tab + 1) {
      tab = line.find('\t', from);
      fields.push_back(line.substr(from, tab - from));
      if (tab == std::string::npos) break;
    }
    pans.push_back(fields[0] + " " + fields[3]);
  }
  // Pan follows the entry's place, -100 for the first, 0 for the middle and 100 for the last. The
  // edge sound at the bottom takes the last entry's pan.
  EXPECT_EQ(pans, (Texts{"click.wav -100", "click.wav 0", "click.wav 100", "edge.wav 100"}));
}

}  // namespace
