// Start-up, shut-down and the window, with failures injected into the audio
// layer's device calls.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dazuz/audio/bass/bass.h"
#include "dazuz/dazuz.h"
#include "platform/bass/bass.h"
#include "platform/bass/testing.h"
#include "platform/system.h"
#include "support/headless_engine.h"

using namespace dazuz;
namespace bt = platform::bass::testing;
namespace pb = platform::bass;
using Calls = std::vector<std::string>;

namespace {

// The BASS calls a successful initialize makes, in this order, as the testing layer records them.
// This is on the harness's default platform, where the device number is 1.
const Calls kStartCalls = {"BASS_SetConfig(1, 1)", "BASS_Init(1, 44100, 0, null, null)", "BASS_Start()"};

// The error of kind E that f throws, or nothing.
template <class E, class F>
std::optional<E> caught(F&& f) {
  // Runs f and returns a copy of the E it throws, so its code and message can be checked after the
  // lambda. An error of any other type passes through.
  try {
    f();
  } catch (const E& e) {
    return e;
  }
  return std::nullopt;
}

}  // namespace

// Each pass builds a fresh HeadlessEngine. Built with false, it leaves the engine unstarted, so
// initialize is called here.
TEST(Initialize, BassIsTheDefaultAndStartsTheDefaultDevice) {
  for (int kind : {AudioBackend::BASS, 1}) {
    testsupport::HeadlessEngine engine(false);
    if (kind == 1) initialize(1);
    else initialize();
    // A started engine is running and holds the BASS package, a BassAudioBackend object and a
    // generic output. It has made exactly the three start calls.
    EXPECT_TRUE(running);
    EXPECT_EQ(engine.window().inits, 1);
    ASSERT_NE(audio_backend, nullptr);
    EXPECT_EQ(audio_backend, &audio::bass::package());
    EXPECT_STREQ(backend_package().name, "bass");
    EXPECT_NE(dynamic_cast<audio::bass::BassAudioBackend*>(audio_backend_class.get()), nullptr);
    EXPECT_NE(audio::bass::generic_output, nullptr);
    EXPECT_EQ(bt::calls(), kStartCalls);
    EXPECT_TRUE(pb::BASS_IsStarted());
  }
}

TEST(Initialize, OtherPlatformsPassTheDefaultDeviceNumber) {
  testsupport::HeadlessEngine engine(false);
  // With the Windows platform name, the device number passed to BASS_Init becomes -1 instead of 1.
  platform::set_platform_name("Windows");
  initialize();
  EXPECT_EQ(bt::calls()[1], "BASS_Init(-1, 44100, 0, null, null)");
}

TEST(Initialize, RefusedKindsLeaveTheEngineAsItWas) {
  struct Case {
    int kind;
    const char* message;
    int windowing_inits;  // FMOD is refused after the windowing library started
  };
  // FMOD is refused only after the windowing library has been initialised once, while unknown
  // kinds are refused before that. In every case no BASS call is made and the engine stays not
  // running.
  const Case cases[] = {
      {AudioBackend::FMOD, "FMOD backend not implemented yet.", 1},
      {-1, "Unknown audio backend -1.", 0},
      {3, "Unknown audio backend 3.", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    testsupport::HeadlessEngine engine(false);
    auto e = caught<AudioBackendException>([&] { initialize(c.kind); });
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->what(), c.message);
    EXPECT_FALSE(running);
    EXPECT_EQ(audio_backend, nullptr);
    EXPECT_EQ(audio_backend_class, nullptr);
    EXPECT_EQ(engine.window().inits, c.windowing_inits);
    EXPECT_TRUE(bt::calls().empty());
  }
  // Whoever catches the invalid-argument kind catches it too.
  testsupport::HeadlessEngine engine(false);
  EXPECT_THROW(initialize(AudioBackend::FMOD), std::invalid_argument);
}

TEST(Initialize, DeviceFailuresReachTheCallerWithTheLayersCode) {
  struct Case {
    const char* name;
    bt::Call call;
    bool output_set;  // generic_output afterwards
  };
  // fail_next makes the next call of that kind fail with the given code. A failed Init leaves
  // generic_output unset; a failed Start leaves the new output set but not started.
  const Case cases[] = {
      {"init fails: the output keeps its earlier value", bt::Call::Init, false},
      {"start fails: the new output is kept, not started", bt::Call::Start, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::HeadlessEngine engine(false);
    bt::fail_next(c.call, pb::BASS_ERROR_DRIVER);
    auto e = caught<BassError>([] { initialize(); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code(), pb::BASS_ERROR_DRIVER);
    // The message contains the layer's own description of the code.
    EXPECT_NE(std::string(e->what()).find(pb::error_description(pb::BASS_ERROR_DRIVER)), std::string::npos);
    EXPECT_EQ(audio::bass::generic_output != nullptr, c.output_set);
    EXPECT_FALSE(pb::BASS_IsStarted());
    // The new back-end object is kept; the package and running are not set.
    EXPECT_NE(audio_backend_class, nullptr);
    EXPECT_EQ(audio_backend, nullptr);
    EXPECT_FALSE(running);
  }
}

// A second initialize without quit runs the windowing library and BASS_SetConfig again, then
// BASS_Init fails with BASS_ERROR_ALREADY. The first output is kept and the engine still counts as
// running.
TEST(Initialize, ASecondCallMeetsTheDeviceThatWasNeverFreed) {
  testsupport::HeadlessEngine engine(false);
  initialize();
  auto* first_output = audio::bass::generic_output.get();
  auto e = caught<BassError>([] { initialize(); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->code(), pb::BASS_ERROR_ALREADY);
  EXPECT_EQ(audio::bass::generic_output.get(), first_output);
  EXPECT_TRUE(running);
  EXPECT_EQ(engine.window().inits, 2);
  EXPECT_EQ(bt::count(bt::Call::Init), 2);
  EXPECT_EQ(bt::count(bt::Call::SetConfig), 2);
}

TEST(Quit, StopsTheOutputThenShutsTheWindowingLibraryDown) {
  testsupport::HeadlessEngine engine;
  int stops_when_window_quit = -1;
  // on_quit records how many Stop calls had happened when the window was shut down, which proves
  // the output is stopped first.
  engine.window().on_quit = [&] { stops_when_window_quit = bt::count(bt::Call::Stop); };
  quit();
  EXPECT_EQ(stops_when_window_quit, 1);
  EXPECT_EQ(bt::calls().back(), "BASS_Stop()");
  // quit drops generic_output, and BASS is no longer started.
  EXPECT_EQ(audio::bass::generic_output, nullptr);
  EXPECT_FALSE(pb::BASS_IsStarted());
  // The engine state is left alone; the device stays initialised.
  EXPECT_TRUE(running);
  EXPECT_NE(audio_backend, nullptr);
  EXPECT_EQ(pb::BASS_GetDevice(), 1);

  // A second quit finds no output: an error, and nothing changes.
  EXPECT_THROW(quit(), RuntimeError);
  EXPECT_EQ(bt::count(bt::Call::Stop), 1);
  EXPECT_EQ(engine.window().quits, 1);
}

TEST(Quit, StopFailureKeepsTheOutput) {
  testsupport::HeadlessEngine engine;
  // A failed Stop throws its code before anything else happens: the output stays and the window is
  // never shut down.
  bt::fail_next(bt::Call::Stop, pb::BASS_ERROR_UNKNOWN);
  auto e = caught<BassError>([] { quit(); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->code(), pb::BASS_ERROR_UNKNOWN);
  EXPECT_NE(audio::bass::generic_output, nullptr);
  EXPECT_EQ(engine.window().quits, 0);
}

TEST(Quit, NeedsAStartedEngine) {
  testsupport::HeadlessEngine engine(false);
  // Without initialize, both quit and backend_package throw RuntimeError.
  EXPECT_THROW(quit(), RuntimeError);
  EXPECT_THROW(backend_package(), RuntimeError);
  EXPECT_EQ(engine.window().quits, 0);
}

TEST(BassAudioBackend, ObjectsShareTheOneOutput) {
  testsupport::HeadlessEngine engine(false);
  // Both objects work on the one shared generic_output. Constructing them, asking
  // is_hrtf_compatible and updating before initialize record no BASS call. b.quit then stops the
  // output a started, so a.quit finds none and throws.
  audio::bass::BassAudioBackend a, b;
  EXPECT_EQ(audio::bass::generic_output, nullptr);
  EXPECT_TRUE(bt::calls().empty());  // making them opens nothing
  EXPECT_FALSE(a.is_hrtf_compatible());
  a.update_audio_system();

  a.initialize();
  EXPECT_FALSE(a.is_hrtf_compatible());
  b.quit();
  EXPECT_EQ(audio::bass::generic_output, nullptr);
  EXPECT_THROW(a.quit(), RuntimeError);
  a.update_audio_system();
  EXPECT_EQ(bt::calls(), (Calls{kStartCalls[0], kStartCalls[1], kStartCalls[2], "BASS_Stop()"}));
}

TEST(BassAudioBackend, HrtfIsNotOffered) {
  testsupport::HeadlessEngine engine;
  for (bool enable : {true, false}) {
    // enable_hrtf throws whether asked to enable or disable, and it leaves the started output
    // alone.
    auto e = caught<audio::BackActionNotSupported>([&] { audio_backend_class->enable_hrtf(enable); });
    ASSERT_TRUE(e);
    EXPECT_STREQ(e->what(), "Enabling HRTF is not available with the Bass backend");
  }
  EXPECT_NE(audio::bass::generic_output, nullptr);
  EXPECT_TRUE(pb::BASS_IsStarted());
}

TEST(ShowWindow, DefaultsAndOwnTitle) {
  testsupport::HeadlessEngine engine(false);
  initialize();
  // show_window returns the global window. With no arguments it opens 640 by 480 with the caption
  // DazuzGame.
  Window* w = show_window();
  EXPECT_EQ(w, window);
  EXPECT_EQ(w->width, 640);
  EXPECT_EQ(w->height, 480);
  EXPECT_EQ(w->caption, "DazuzGame");

  // A title and a size may be given, and the harness records the size that was opened.
  w = show_window("Brisvane Dorrelay 1.63", {800, 600});
  EXPECT_EQ(w, window);
  EXPECT_EQ(w->caption, "Brisvane Dorrelay 1.63");
  EXPECT_EQ(engine.window().opened.back(), (std::pair<int, int>{800, 600}));
}

TEST(EngineNames, VersionAndPlatformWords) {
  // get_versions gives a map of five keys whose values are string, bool or null variants.
  auto v = _version::get_versions();
  EXPECT_EQ(std::get<std::string>(v.at("version")), version_);
  EXPECT_EQ(version_, "1.1.1+2.g1a86dbb");
  EXPECT_EQ(std::get<bool>(v.at("dirty")), false);
  EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(v.at("error")));
  EXPECT_EQ(std::get<std::string>(v.at("date")), "2020-05-18T20:24:40+0200");
  EXPECT_EQ(std::get<std::string>(v.at("full-revisionid")), "1a86dbb940d079885aacb1c2079355fbdcf423c6");
  EXPECT_EQ(v.size(), 5u);
  // A new mapping each time: changing one leaves the next call alone.
  v["version"] = std::string("changed");
  EXPECT_EQ(std::get<std::string>(_version::get_versions().at("version")), version_);

  // os_bit follows the pointer size: 8 bytes gives 64bit.
  EXPECT_EQ(os_bit(), sizeof(void*) == 8 ? "64bit" : "32bit");
  std::string path = openal_dll_path();
  // The path must end in /lib/ followed by the bit word, which is 5 + 5 = 10 characters, hence the
  // last 10.
  EXPECT_EQ(path.substr(path.size() - 10), "/lib/" + os_bit());
}

TEST(EngineNames, KeyNamesHaveSdlValues) {
  // Spot checks; every value is checked against SDL at compile time.
  EXPECT_EQ(K_RETURN, 13);
  EXPECT_EQ(K_a, 'a');
  EXPECT_EQ(KMOD_LSHIFT, 1);
  EXPECT_EQ(QUIT, 0x100);
  EXPECT_EQ(KEYDOWN, 0x300);
  EXPECT_EQ(KEYUP, 0x301);
  // The kinds enumeration is not the abstract back-end.
  static_assert(!std::is_same_v<dazuz::AudioBackend, dazuz::audio::AudioBackend>);
}
