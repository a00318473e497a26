// The dialogs through the real engine pump on the scripted window, which
// moves the manual clock 1 ms per pump (as pumping itself takes time), the
// silent device and a recording speech output. The key scripts of dlg end
// with a window close: a dialog that does not return where it should ends
// the process there (ProcessEnded) instead of hanging the test.
#include "tools/dlgs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/system.h"
#include "support/scripted_desktop.h"
#include "ui_fixture.h"

using namespace dazuz;  // key codes
using namespace uitest;
using Spoken = testsupport::RecordingSpeech::Spoken;
using Texts = std::vector<std::string>;

namespace {

const std::vector<std::pair<std::string, double>> dialog_sounds = {
    {"dlg.ogg", 0.3}, {"dlgstart.ogg", 0.2}, {"dlgend.ogg", 0.2}, {"clip.ogg", 2}, {"x", 0.3}};

const Frame close_window = {ScriptedWindow::quit_event()};

class DialogTest : public UiTest {
 protected:
  testsupport::ScriptedDesktop desktop;

  DialogTest() : UiTest(dialog_sounds) { engine.window().advance_on_pump(&clock, 0.001); }
  ~DialogTest() override { tools::dlgs::reset(); }

  // Scripts the frames and then the window closing.
  void script_then_close(const Frames& frames) { engine.window().script(frames + Frames{close_window}); }
  // The dialog returned on the last frame before the window closed.
  void expect_returned_before_close() { EXPECT_EQ(engine.window().frames_left(), 1u); }
  // Lets what is left of the script go by.
  void drain() {
    while (engine.window().frames_left() > 0) dazuz::process_events();
  }
};

// ---------------------------------------------------------------------------
// dlg: one fresh engine per key script

struct DlgCase {
  const char* name;
  Frames frames;                // the dialog returns on the last of them
  std::vector<Spoken> spoken;   // after the message itself
  std::string clipboard;
};

class DlgKeys : public DialogTest, public ::testing::WithParamInterface<DlgCase> {};

const std::string repeated = "Door open. Press enter to continue";

const DlgCase dlg_cases[] = {
    {"Enter", {{ScriptedWindow::key_down(K_RETURN)}}, {}, ""},
    {"A held closes at the first pass", {{ScriptedWindow::key_down(K_a)}}, {}, ""},
    {"Escape and keypad Enter are ignored",
     press(K_ESCAPE) + press(K_KP_ENTER) + press(K_SPACE) + Frames{{ScriptedWindow::key_down(K_RETURN)}}, {}, ""},
    {"C copies and says so", press(K_c) + Frames{{ScriptedWindow::key_down(K_RETURN)}},
     {{"message copied to clipboard", false}}, "Door open"},
    {"C twice copies twice", press(K_c) + press(K_c) + Frames{{ScriptedWindow::key_down(K_RETURN)}},
     {{"message copied to clipboard", false}, {"message copied to clipboard", false}}, "Door open"},
    {"arrows say it again, interrupting",
     press(K_LEFT) + press(K_RIGHT) + press(K_UP) + press(K_DOWN) + Frames{{ScriptedWindow::key_down(K_RETURN)}},
     {{repeated, true}, {repeated, true}, {repeated, true}, {repeated, true}}, ""},
    {"a held arrow says it once", Frames{{ScriptedWindow::key_down(K_UP)}, {ScriptedWindow::repeat(K_UP)}} + idle(3) +
                                      Frames{{ScriptedWindow::key_down(K_RETURN)}},
     {{repeated, true}}, ""},
};

TEST_P(DlgKeys, KeyTable) {
  const DlgCase& c = GetParam();
  script_then_close(c.frames);
  tools::dlgs::dlg("Door open");
  expect_returned_before_close();
  std::vector<Spoken> spoken = {{"Door open", false}};
  spoken.insert(spoken.end(), c.spoken.begin(), c.spoken.end());
  EXPECT_EQ(speech->spoken, spoken);
  EXPECT_EQ(started(), Texts{"dlg.ogg"}) << "the cue, once, through the game pool";
  EXPECT_EQ(desktop.clipboard->text, c.clipboard);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DlgKeys, ::testing::ValuesIn(dlg_cases),
                         [](const auto& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

class RefusingClipboard : public platform::desktop::Clipboard {
 public:
  bool set_text(const std::string&) override { return false; }
  std::string get_text() override { return ""; }
};

TEST_F(DialogTest, AClipboardThatRefusesLeavesTheDialogOpen) {
  platform::desktop::set_clipboard(std::make_shared<RefusingClipboard>());
  script_then_close(press(K_c) + Frames{{ScriptedWindow::key_down(K_RETURN)}});
  tools::dlgs::dlg("Door open");
  expect_returned_before_close();
  EXPECT_EQ(speech->texts(), (Texts{"Door open", "message could not be copied to clipboard"}));
}

TEST_F(DialogTest, WaitingLoopsRestFiveMillisecondsATurn) {
  // A spoken dialog: Enter comes with the 21st pump, after 20 turns of rest.
  engine.window().script(idle(20) + Frames{{ScriptedWindow::key_down(K_RETURN)}});
  int pumps = engine.window().pumps;
  double slept = clock.slept();
  tools::dlgs::dlg("Door open");
  EXPECT_EQ(engine.window().pumps - pumps, 21);
  EXPECT_NEAR(clock.slept() - slept, 20 * 0.005, 1e-9);
  drain();
  // The two cues of a sequence, each played to its end (0.2 s): a pump
  // every 6 ms (1 ms of pumping, 5 of rest), not one a millisecond.
  pumps = engine.window().pumps;
  slept = clock.slept();
  tools::dlgs::extended_dialogs("");
  EXPECT_NEAR(engine.window().pumps - pumps, 2 * 0.2 / 0.006, 3);
  EXPECT_NEAR(clock.slept() - slept, 2 * 0.2 * 5 / 6, 0.015);
}

TEST_F(DialogTest, ClosingTheWindowEndsTheProgramFromTheDialog) {
  script_then_close({});
  EXPECT_THROW(tools::dlgs::dlg("Door open"), platform::ProcessEnded);
}

// ---------------------------------------------------------------------------
// dlg_play

TEST_F(DialogTest, PlayedClipEndsOrIsDismissed) {
  struct Case {
    const char* name;
    bool fade;
    bool allow_to_dismiss;
    double seconds;      // from the start of the clip to the return
    bool stream_kept;    // the clip stays loaded after ending by itself
  };
  // Enter comes 100 passes (100 ms of sleep and 100 of pumping) into the clip.
  const Case cases[] = {
      {"dismissed with a fade: 30 steps of 30 ms, each with a pump", true, true, 0.2 + 30 * 0.031, false},
      {"dismissed without a fade", false, true, 0.2, false},
      {"not dismissable: plays to its end", true, false, 2.0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine.window().script(idle(99) + press(K_RETURN));
    const double start = clock.now();
    tools::dlgs::dlg_play("clip.ogg", c.fade, 30, c.allow_to_dismiss);
    EXPECT_NEAR(clock.now() - start, c.seconds, 0.005);
    EXPECT_EQ(tools::dlgs::dlgaudio().handle != nullptr, c.stream_kept);
    EXPECT_EQ(started(), Texts{"clip.ogg"});
    EXPECT_TRUE(speech->spoken.empty());
    drain();
  }
  // Keypad Enter never dismisses; the clip plays to its end.
  engine.window().script(press(K_KP_ENTER));
  double start = clock.now();
  tools::dlgs::dlg_play("clip.ogg");
  EXPECT_NEAR(clock.now() - start, 2.0, 0.005);
  // A clip found nowhere returns at once, without pumping.
  const int pumps = engine.window().pumps;
  tools::dlgs::dlg_play("nowhere.ogg");
  EXPECT_EQ(engine.window().pumps, pumps);
  EXPECT_EQ(tools::dlgs::dlgaudio().handle, nullptr);
}

// ---------------------------------------------------------------------------
// extended_dialogs, with A held so every spoken item closes at once

TEST_F(DialogTest, SequencesAreCutIntoDialogsAndClips) {
  struct Case {
    const char* name;
    std::string text;
    Texts sounds;  // between the two framing cues
    Texts spoken;
  };
  const Case cases[] = {
      {"an empty line between two", "a\r\n\r\nb", {"dlg.ogg", "dlg.ogg"}, {"a", "b"}},
      {"a clip with more after its name", "audio::x::y", {"x"}, {}},
      {"another letter case is text", "Audio::x", {"dlg.ogg"}, {"Audio::x"}},
      {"nothing at all", "", {}, {}},
      {"line feeds alone do not cut", "a\nb", {"dlg.ogg"}, {"a\nb"}},
      {"a clip without a name", "audio::", {}, {}},
  };
  engine.window().script({{ScriptedWindow::key_down(K_a)}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tools::dlgs::extended_dialogs(c.text);
    Texts sounds = {"dlgstart.ogg"};
    sounds.insert(sounds.end(), c.sounds.begin(), c.sounds.end());
    sounds.push_back("dlgend.ogg");
    EXPECT_EQ(started(), sounds);
    EXPECT_EQ(said(), c.spoken);
  }
  // A list is taken as it stands, and another delimiter cuts a text.
  tools::dlgs::extended_dialogs(std::vector<std::string>{"one\r\ntwo", "", "audio::x"});
  EXPECT_EQ(started(), (Texts{"dlgstart.ogg", "dlg.ogg", "x", "dlgend.ogg"}));
  EXPECT_EQ(said(), Texts{"one\r\ntwo"});
  tools::dlgs::extended_dialogs("one|two", "|");
  EXPECT_EQ(said(), (Texts{"one", "two"}));
}

TEST_F(DialogTest, HeldAStillLetsAClipPlayToItsEnd) {
  engine.window().script({{ScriptedWindow::key_down(K_a)}});
  const double start = clock.now();
  tools::dlgs::extended_dialogs(std::vector<std::string>{"audio::x"});
  // Opening cue 0.2 s, clip 0.3 s (a sleep and a pump per pass), closing cue 0.2 s.
  EXPECT_NEAR(clock.now() - start, 0.2 + 0.3 + 0.2, 0.01);
}

}  // namespace
