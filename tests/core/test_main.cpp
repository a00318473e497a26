// The program's catch-all and the start-up sequence, on the headless
// harness: scripted boxes, a loopback server for the update check, a
// temporary HOME, and a working folder that holds (or lacks) "sounds.dat".
// The player holds A, which closes every spoken dialog at once, and leaves
// the main menu with Escape.
#include "core/main.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/menus_fixture.h"
#include "core/prefs.h"
#include "dazuz/dazuz.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "support/env_scope.h"
#include "support/http_fixture.h"
#include "support/run_harness.h"
#include "support/scripted_desktop.h"
#include "support/spoken_keys.h"
#include "support/temp_folder.h"
#include "tools/boxes.h"
#include "tools/motd.h"

using namespace dazuz;  // key codes
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using Texts = std::vector<std::string>;

namespace {

namespace main_ = core::main;
namespace fs = std::filesystem;

// For a missing pack, each box carries this fixed text, whatever the failure's details; those go
// only to standard error and the log.
const std::string error_text =
    "There was an error in the application that prevented the code from correctly running. Please send "
    "bd_errors.log(found in your documents folder) to Tavek at " +
    platform::settings::contact_address();
// Spoken on a first start, after any message of the day and before the main menu.
const std::string welcome =
    "Welcome to Brisvane Dorrelay! If you haven't read the manual yet, I would strongly recommend you do. The main "
    "objective of the game is to avoid hazards(holes on the ground), moving blades, and other barriers. There is also "
    "a tutorial you can check out to get you started with the game";
// The main menu's first line.
const std::string main_menu = menutest::main_intro + ". start game";
// The text of the name input box shown on a first start.
const std::string name_prompt = "Please enter your display name you wish to use when posting to the scoreboard";

// Reads a whole file as bytes. A file that is absent or cannot be opened gives an empty string,
// which the start-up checks treat as nothing saved yet.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Where every test starts: the harness (HOME empty), scripted boxes, an empty
// working folder.
class ProgramTest : public ::testing::Test {
 protected:
  // The error log the catch-all writes, under Documents in the harness's temporary HOME.
  fs::path log_path() const { return fs::path(run.home.path()) / "Documents" / "bd_errors.log"; }
  // The save file under that same HOME; removing its folder turns the next start into a first one.
  fs::path save_file() const { return fs::path(run.home.path()) / ".Skelvanto" / ".dodero.DovevidEzezav"; }

  // Members are built in this order and destroyed in reverse. The working folder therefore
  // switches into the game folder last and is restored before that folder is removed.
  testsupport::RunHarness run;
  testsupport::ScriptedDesktop desktop;
  testsupport::TempFolder game_folder;
  testsupport::WorkingFolderScope cwd{game_folder.path()};
};

// ---------------------------------------------------------------------------
// The catch-all

class ErrorHandler : public ProgramTest {};

// The working folder has no sounds.dat, so each run fails before a window opens. Two runs check
// that the log holds a single report, rewritten rather than appended, and that a box appears each
// time.
TEST_F(ErrorHandler, MissingPackIsReportedInTheLogAndTheBoxBeforeAnyWindow) {
  const auto windows = run.engine.window().opened.size();
  for (int n = 0; n < 2; ++n) {
    EXPECT_EQ(main_::guarded([] { main_::run(); }), 1);
  }
  EXPECT_EQ(run.engine.window().opened.size(), windows);
  EXPECT_NE(dazuz::window->caption, "Brisvane Dorrelay! 1.63");

  const std::string log = read_file(log_path());
  // The log is a newline followed by one report line, so the only newline after the first is the
  // last character.
  EXPECT_TRUE(log.starts_with("\n")) << log;
  EXPECT_EQ(log.find('\n', 1), log.size() - 1) << "one report, ending the file: " << log;
  EXPECT_THAT(log, testing::StartsWith("\ndazuz::FileNotFound: "));
  EXPECT_THAT(log, HasSubstr("sounds.dat"));

  ASSERT_EQ(desktop.boxes->shown.size(), 2u);
  for (const auto& box : desktop.boxes->shown) {
    EXPECT_EQ(box.kind, "message");
    EXPECT_EQ(box.title, "error");
    EXPECT_EQ(box.text, error_text);
  }
}

TEST_F(ErrorHandler, ARequestedEndPassesQuietly) {
  // An end asked for through end_process is not a failure: it gives status 0, with no log folder
  // and no box.
  EXPECT_EQ(main_::guarded([] { platform::end_process(0); }), 0);
  EXPECT_EQ(main_::guarded([] {}), 0);
  EXPECT_FALSE(fs::exists(log_path().parent_path()));
  EXPECT_THAT(desktop.boxes->shown, IsEmpty());
}

// The report reaches the standard error stream whatever becomes of the log,
// and the box is shown even when the log could not be written.
TEST_F(ErrorHandler, ReportGoesToStderrTheLogAndTheBox) {
  struct Case {
    const char* name;
    void (*prepare)(const fs::path& documents);
    bool log_written;
  };
  // Each case leaves Documents in a different state before the same failure.
  const Case cases[] = {
      {"no Documents folder", [](const fs::path&) {}, true},
      {"an older log", [](const fs::path& d) {
         fs::create_directories(d);
         std::ofstream(d / "bd_errors.log") << "an older report\nof many lines\n";
       }, true},
      {"Documents is a file", [](const fs::path& d) { std::ofstream(d) << "not a folder"; }, false},
      {"Documents is read-only", [](const fs::path& d) {
         fs::create_directories(d);
         fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
       }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path documents = log_path().parent_path();
    std::error_code ec;
    // Permissions are given back first so the read-only folder from the previous case can be
    // removed. ec absorbs the error when no folder exists yet.
    fs::permissions(documents, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(documents);
    c.prepare(documents);
    desktop.boxes->shown.clear();

    testing::internal::CaptureStderr();
    const int status = main_::guarded([] { throw std::out_of_range("list index out of range"); });
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, 1);
    EXPECT_THAT(err, HasSubstr("\nstd::out_of_range: list index out of range\n"));
    // Where the log can be written, it holds this one report only, replacing the older contents of
    // the second case.
    if (c.log_written) {
      EXPECT_EQ(read_file(log_path()), "\nstd::out_of_range: list index out of range\n");
    }
    ASSERT_EQ(desktop.boxes->shown.size(), 1u);
    EXPECT_EQ(desktop.boxes->shown[0].title, "error");
  }
}

TEST_F(ErrorHandler, NoReportCarriesAKey) {
  // The message carries both keys. Standard error, the log and the box must each show only the
  // <key> placeholder in their place.
  const std::string secret = "pack " + platform::settings::pack_key() + ", save " + platform::settings::save_key();
  testing::internal::CaptureStderr();
  EXPECT_EQ(main_::guarded([&] { throw std::runtime_error(secret); }), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  for (const std::string& out : {err, read_file(log_path()), desktop.boxes->shown.at(0).text}) {
    EXPECT_THAT(out, Not(HasSubstr(platform::settings::pack_key())));
    EXPECT_THAT(out, Not(HasSubstr(platform::settings::save_key())));
  }
  EXPECT_THAT(read_file(log_path()), HasSubstr("std::runtime_error: pack <key>, save <key>"));
}

TEST_F(ErrorHandler, AFailureOfAnyKindIsReported) {
  // A thrown value that is not an exception is reported by its type name alone.
  EXPECT_EQ(main_::guarded([] { throw 42; }), 1);
  EXPECT_EQ(read_file(log_path()), "\nint\n");
}

// Before the catch-all: boxes that cannot be shown end the program at once
// with status 1 and one line naming the cause, before any window, prompt,
// log or save.
TEST_F(ErrorHandler, WithoutBoxesTheProgramEndsBeforeItsStart) {
  struct Case {
    const char* name;
    std::optional<std::string> cause;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"boxes can be shown", std::nullopt, 0, ""},
      {"no display", "no display is set (DISPLAY is empty)", 1,
       "brisvane-dorrelay: the message and input boxes cannot be shown: no display is set (DISPLAY is empty)\n"},
  };
  const auto windows = run.engine.window().opened.size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    desktop.boxes->cause = c.cause;
    // compiled is set before each case. prepare clears it only when the boxes can be shown, and
    // leaves it set when it fails.
    core::globals::compiled = true;
    std::ostringstream err;
    EXPECT_EQ(main_::prepare(err), c.status);
    EXPECT_EQ(err.str(), c.err);
    EXPECT_EQ(core::globals::compiled, c.status != 0);
  }
  // Neither case opens a window, shows a box, writes a log or creates a save.
  EXPECT_EQ(run.engine.window().opened.size(), windows);
  EXPECT_THAT(desktop.boxes->shown, IsEmpty());
  EXPECT_FALSE(fs::exists(log_path().parent_path()));
  EXPECT_FALSE(fs::exists(save_file()));
}

// ---------------------------------------------------------------------------
// Start-up

const std::vector<std::pair<std::string, double>> start_sounds = {
    {"logo.ogg", 0.05}, {"newmotd.ogg", 0.02}, {"dlg.ogg", 0.01}, {"dlgstart.ogg", 0.01}, {"dlgend.ogg", 0.01}};

class StartUp : public ProgramTest {
 protected:
  void SetUp() override {
    // Builds the sound pack in the game folder with the pack key, holding every start-up sound as
    // a short tone.
    dazuz::ResourceFile pack(platform::settings::pack_key());
    for (const auto& [name, seconds] : start_sounds) pack.add_memory(name, testsupport::tone(seconds), 1, 1);
    pack.save(game_folder / "sounds.dat");
    // A goes down at time 0 and is never released.
    run.down(0, K_a);
  }

  // One start of the program, as the program entry makes it, left from the
  // main menu with Escape (which saves). Nothing is saved before the menu.
  int start() {
    auto& window = run.engine.window();
    const auto before = window.on_pump;
    bool in_menu = false;
    bool saved_early = false;
    // Empty when no save exists yet, so creating one before the menu also counts as an early save.
    const std::string saved_before = read_file(save_file());
    // The window's pump hook is wrapped. After the harness's own hook runs, it notes once the main
    // menu intro has been spoken and flags any change to the save file seen before that.
    window.on_pump = [&] {
      before();
      for (const auto& s : run.speech->spoken) in_menu = in_menu || s.text.starts_with(menutest::main_intro);
      saved_early = saved_early || (!in_menu && read_file(save_file()) != saved_before);
    };
    int status = 0;
    {
      // Presses Escape when the main menu intro is spoken. Living only inside this block, it is
      // gone before the hook is put back.
      testsupport::SpokenKeys keys(run);
      keys.when(menutest::main_intro, {K_ESCAPE});
      status = main_::guarded([] { main_::run(); });
      // A step still pending means the menu intro was never spoken.
      EXPECT_EQ(keys.steps_left(), 0u) << "the main menu never came";
    }
    // The harness's own hook is restored, so a later start wraps it rather than this wrapper.
    window.on_pump = before;
    EXPECT_FALSE(saved_early) << "saved before the main menu";
    return status;
  }

  // Offline unless a test says otherwise.
  testsupport::EnvScope server_env{"BRISVANE_SERVER_URL",
                                   "http://127.0.0.1:" + std::to_string(testsupport::refused_port())};
};

// A save path that is a folder, or a file one byte over 16 MiB, ends the start with status 1
// before any window or speech. The log names the path and the cause, and the save is left as it
// was.
TEST_F(StartUp, ASaveThatCannotBeOneStopsBeforeAnythingIsShown) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* says;
  };
  const Case cases[] = {
      {"a folder", [](const fs::path& at) { fs::create_directories(at / "inside"); }, "not a regular file"},
      {"a file over 16 MiB",
       [](const fs::path& at) {
         fs::create_directories(at.parent_path());
         std::ofstream(at, std::ios::binary).close();
         // 16 << 20 is 16 MiB, so the extra byte puts the file just past the limit.
         fs::resize_file(at, (std::size_t{16} << 20) + 1);
       },
       "damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(save_file());
    c.make(save_file());
    const auto kind = fs::status(save_file()).type();
    // A folder has no file size, so its size is taken as 0 and never compared.
    const auto size = kind == fs::file_type::regular ? fs::file_size(save_file()) : 0;
    const auto windows = run.engine.window().opened.size();
    run.forget();
    EXPECT_EQ(main_::guarded([] { main_::run(); }), 1);
    EXPECT_EQ(run.engine.window().opened.size(), windows) << "no window";
    EXPECT_TRUE(run.texts().empty()) << "nothing said";
    const std::string log = read_file(log_path());
    EXPECT_THAT(log, HasSubstr(save_file().string()));
    EXPECT_THAT(log, HasSubstr(c.says));
    EXPECT_EQ(desktop.boxes->shown.back().title, "error");
    // Left as it was, nothing written beside it.
    EXPECT_EQ(fs::status(save_file()).type(), kind);
    if (kind == fs::file_type::regular) {
      EXPECT_EQ(fs::file_size(save_file()), size);
    }
    std::vector<std::string> beside;
    // Only the save itself may sit in its folder: no temporary or backup file is written beside
    // it.
    for (const auto& e : fs::directory_iterator(save_file().parent_path())) beside.push_back(e.path().filename());
    EXPECT_THAT(beside, testing::ElementsAre(save_file().filename().string()));
  }
}

// What was said before each name prompt came up, as the boxes see it.
class PromptWatch : public testsupport::ScriptedBoxes {
 public:
  // Records the texts spoken so far each time an input box is asked for, then answers as the
  // scripted boxes would.
  explicit PromptWatch(testsupport::RunHarness& run) : run_(run) {}
  std::optional<std::string> input(const std::string& title, const std::string& text) override {
    said_before.push_back(run_.texts());
    return ScriptedBoxes::input(title, text);
  }
  std::vector<Texts> said_before;

 private:
  testsupport::RunHarness& run_;
};

// The server's address for a start: the fixture answering reply, or with no
// reply a port where nothing listens.
std::string server_answering(testsupport::HttpFixture& fixture, const std::optional<std::string>& reply) {
  // With no reply, the address points at a port that refuses connections, so the update check
  // finds no server.
  if (!reply) return "http://127.0.0.1:" + std::to_string(testsupport::refused_port());
  // The fixture answers every request with status 200 and this body.
  fixture.reply(200, *reply);
  return fixture.base_url();
}

TEST_F(StartUp, FirstStartInOrder) {
  struct Case {
    const char* name;
    std::optional<std::string> reply;  // no value: nothing listens
    Texts motd;
  };
  // The text after the last "||" is the message of the day, spoken before the name prompt.
  // Offline, nothing is spoken there.
  const Case cases[] = {{"offline", std::nullopt, {}}, {"a message of the day", "12||1.63||Hello", {"Hello"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::HttpFixture fixture;
    testsupport::EnvScope env("BRISVANE_SERVER_URL", server_answering(fixture, c.reply));
    // PromptWatch takes the place of the boxes so the speech heard before the name prompt can be
    // compared.
    auto boxes = std::make_shared<PromptWatch>(run);
    boxes->answer("Ada");
    tools::set_boxes(boxes);
    // Resetting the preferences and removing the save folder makes this a first start.
    core::prefs::reset();
    fs::remove_all(save_file().parent_path());
    run.forget();

    EXPECT_EQ(start(), 0);
    EXPECT_EQ(dazuz::window->caption, "Brisvane Dorrelay! 1.63");
    const auto names = run.names();
    ASSERT_FALSE(names.empty());
    // The logo sound plays first, before anything else is heard.
    EXPECT_EQ(names.front(), "logo.ogg");
    ASSERT_EQ(boxes->said_before.size(), 1u);
    EXPECT_EQ(boxes->said_before[0], c.motd) << "the message of the day comes before the name prompt";
    EXPECT_THAT(boxes->shown, ElementsAre(testing::Field(&testsupport::ScriptedBoxes::Shown::text, name_prompt)));
    EXPECT_EQ(boxes->shown[0].title, "Name");
    Texts after = c.motd;
    after.push_back(welcome);
    after.push_back(main_menu);
    EXPECT_EQ(run.texts(), after);
    // The main menu's exit saved what the start-up changed.
    core::prefs::reset();
    // Reloading from disk shows that leaving the menu saved the name and cleared the first-time
    // flag.
    core::prefs::load_prefs();
    EXPECT_EQ(core::prefs::name, "Ada");
    EXPECT_EQ(core::prefs::firsttime, 0);
  }
}

// The first start with the real boxes, over a toolkit module that cannot
// start, or whose name box meets an end signal while it waits: the start
// ends at the name prompt, before the welcome and before anything is saved,
// so that the next start asks for the name again.
TEST_F(StartUp, ABoxThatCannotStartOrIsInterruptedEndsTheFirstStartUnsaved) {
  struct Case {
    const char* toolkit;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"fail", 1,
       "brisvane-dorrelay: the message and input boxes cannot be shown: the dialog toolkit could not start on the "
       "display :984\n"},
      {"signal", 0, ""},
  };
  // With the toolkit failing, the start ends with status 1 and one line on standard error. With
  // the signal, it ends with status 0 and silence.
  testsupport::EnvScope display("DISPLAY", ":984");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toolkit);
    testsupport::EnvScope toolkit("BD_STAND_IN_TOOLKIT", c.toolkit);
    tools::set_boxes(nullptr);
    tools::set_toolkit_module(BD_TOOLKIT_STAND_IN);
    // Any end request left from a previous case is forgotten and end signals are caught again, so
    // the signal case ends through the normal end path.
    platform::forget_end_request();
    platform::catch_end_signals();
    core::prefs::reset();
    fs::remove_all(save_file().parent_path());
    run.forget();

    testing::internal::CaptureStderr();
    EXPECT_EQ(main_::guarded([] { main_::run(); }), c.status);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    EXPECT_EQ(run.texts(), Texts{}) << "nothing said after the name prompt";
    EXPECT_FALSE(fs::exists(save_file()));
    EXPECT_FALSE(fs::exists(log_path()));
  }
  // An empty module name resets the toolkit module for later tests.
  tools::set_toolkit_module("");
}

// A start without a message of the day after one that showed it: no cue,
// no empty dialog before the main menu, and the remembered message stays.
TEST_F(StartUp, NoMessageAfterARememberedOneShowsNothing) {
  struct Case {
    const char* name;
    std::optional<std::string> reply;  // no value: nothing listens
  };
  const Case cases[] = {{"offline", std::nullopt}, {"an empty message", "12||1.63||"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core::prefs::reset();
    // Saves a start that already asked for the name and showed "Hello", so this start is not a
    // first one.
    core::prefs::name = "Ada";
    core::prefs::firsttime = 0;
    core::prefs::motdhash = "Hello";
    core::prefs::save_prefs();
    core::prefs::reset();
    // Clearing the cached web message keeps one case's message from reaching the next.
    tools::motd::webmotd.clear();
    testsupport::HttpFixture fixture;
    testsupport::EnvScope env("BRISVANE_SERVER_URL", server_answering(fixture, c.reply));
    run.forget();

    EXPECT_EQ(start(), 0);
    for (const auto& name : run.names()) {
      EXPECT_NE(name, "newmotd.ogg");
      EXPECT_NE(name, "dlg.ogg");
    }
    // Only the main menu is spoken: no welcome, no name prompt, no message.
    EXPECT_EQ(run.texts(), Texts{main_menu});
    core::prefs::reset();
    core::prefs::load_prefs();
    // The remembered message is kept even though none was received.
    EXPECT_EQ(core::prefs::motdhash, "Hello");
  }
}

TEST_F(StartUp, NamePrompt) {
  struct Case {
    const char* name;
    std::vector<std::optional<std::string>> answers;
    std::size_t prompts;
    std::optional<std::string> result;
  };
  // Empty answers ask again, a blank is accepted as given, and a cancel leaves the name unset.
  const Case cases[] = {
      {"an empty answer asks again", {"", "", "Ada"}, 3, "Ada"},
      {"a blank is a name", {" "}, 1, " "},
      {"cancelled: no name", {std::nullopt}, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    core::prefs::reset();
    fs::remove_all(save_file().parent_path());
    desktop.boxes->shown.clear();
    desktop.boxes->answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(desktop.boxes->shown.size(), c.prompts);
    EXPECT_EQ(core::prefs::name, c.result);

    // The next start asks no more.
    core::prefs::reset();
    // Even after a cancelled prompt, the next start asks no more.
    desktop.boxes->shown.clear();
    EXPECT_EQ(start(), 0);
    EXPECT_THAT(desktop.boxes->shown, IsEmpty());
    EXPECT_EQ(core::prefs::name, c.result);
  }
}

// The logo preference leaves out the logo, and nothing else.
TEST_F(StartUp, LogoOnlyWhenAsked) {
  // The preference is saved and then reset, so start has to load it from disk.
  core::prefs::playlogo = 0;
  core::prefs::save_prefs();
  core::prefs::reset();
  desktop.boxes->answer("Ada");
  EXPECT_EQ(start(), 0);
  for (const auto& name : run.names()) EXPECT_NE(name, "logo.ogg");
  EXPECT_EQ(run.texts(), (Texts{welcome, main_menu}));
  EXPECT_EQ(desktop.boxes->shown.size(), 1u);
}

TEST_F(StartUp, ATestBuildWarnsAfterTheWelcome) {
  // Marks the build as a test build; the number 1 appears in the warning.
  core::globals::is_beta = true;
  core::globals::beta_num = 1;
  desktop.boxes->answer("Ada");
  EXPECT_EQ(start(), 0);
  EXPECT_THAT(run.texts(),
              ElementsAre(welcome, "warning",
                          "You are testing a build of Brisvane Dorrelay, version 1.63 private beta 1. It may contain "
                          "bugs and untested code",
                          "By playing this beta build of the game you agree that you will not share any information "
                          "about this pre-released software",
                          main_menu));
}

}  // namespace
