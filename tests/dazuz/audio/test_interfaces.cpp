// What a back-end's classes must offer, and the erased sound the engine's own
// code uses on any back-end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dazuz/audio/audio.h"

using namespace dazuz::audio;

namespace {

// Sounds: every operation named, with parameters of the back-end's choosing.
struct LoadWithDefault {
  // load here can be called with no argument, while LoadRequired below needs two and returns int.
  // Both satisfy Sound, so the concept does not fix parameters or results.
  bool load(const std::string& filename = "") { return !filename.empty(); }
  bool play() { return true; }
  bool pause() { return true; }
  bool resume() { return true; }
  void* get_source_object() { return nullptr; }
};
struct LoadRequired {
  int load(std::string name, int flags) { return flags; }
  void play(float) {}
  void pause() {}
  void resume() {}
  // A const member and a non-pointer result are accepted too.
  int get_source_object() const { return 0; }
};
// Lacking any one of the five operations, here resume, fails the concept.
struct SoundWithoutResume {
  bool load(const std::string&) { return true; }
  bool play() { return true; }
  bool pause() { return true; }
  void* get_source_object() { return nullptr; }
};
struct SoundWithDataMember {  // a field is not an operation
  bool load(const std::string&) { return true; }
  bool play() { return true; }
  bool pause() { return true; }
  // resume exists only as a bool field, which Sound rejects.
  bool resume = false;
  void* get_source_object() { return nullptr; }
};

static_assert(Sound<LoadWithDefault>);
static_assert(Sound<LoadRequired>);
static_assert(!Sound<SoundWithoutResume>);
static_assert(!Sound<SoundWithDataMember>);

// Declares eight of the nine pool operations with no parameters, so the test pools below differ
// only in update_listener_1d.
#define POOL_OPS_EXCEPT_LAST     \
  int play_stationary() { return 0; } \
  int play_1d() { return 0; }    \
  int play_2d() { return 0; }    \
  int play_3d() { return 0; }    \
  void update_listener_2d() {}   \
  void update_listener_3d() {}   \
  void update_audio_system() {}  \
  void* get_source_object() { return nullptr; }

struct FullPool {
  POOL_OPS_EXCEPT_LAST
  void update_listener_1d(int) {}
};
struct EightOfNine {
  POOL_OPS_EXCEPT_LAST
};
// A near-miss name without the underscore does not count; the name must match exactly.
struct NearName {
  POOL_OPS_EXCEPT_LAST
  void update_listener1d(int) {}
};
#undef POOL_OPS_EXCEPT_LAST

static_assert(SoundPool<FullPool>);
static_assert(!SoundPool<EightOfNine>);
static_assert(!SoundPool<NearName>);
// A sound type is not a pool.
static_assert(!SoundPool<LoadWithDefault>);

// Back-end objects: all five operations and nothing else.
struct MinimalBackend final : AudioBackend {
  void initialize() override {}
  void update_audio_system() override {}
  void quit() override {}
  bool is_hrtf_compatible() override { return true; }
  void enable_hrtf(bool) override {}
};
// Without enable_hrtf the class stays abstract, so that operation is pure in the base.
struct FourOfFive : AudioBackend {
  void initialize() override {}
  void update_audio_system() override {}
  void quit() override {}
  bool is_hrtf_compatible() override { return true; }
};
static_assert(std::is_default_constructible_v<MinimalBackend>);
static_assert(std::is_abstract_v<AudioBackend>);
static_assert(std::is_abstract_v<FourOfFive>);

}  // namespace

// Qualified calls run the base class's own bodies instead of the overrides. Each does nothing, and
// the base's is_hrtf_compatible reports false while MinimalBackend's reports true.
TEST(AudioBackendBase, ItsOwnOperationsDoNothing) {
  MinimalBackend backend;
  backend.AudioBackend::initialize();
  backend.AudioBackend::update_audio_system();
  backend.AudioBackend::quit();
  backend.AudioBackend::enable_hrtf(true);
  EXPECT_FALSE(backend.AudioBackend::is_hrtf_compatible());
  EXPECT_TRUE(backend.is_hrtf_compatible());
}

// BackActionNotSupported derives from std::invalid_argument and keeps its message exactly as
// given.
TEST(AudioBackendBase, NotSupportedIsAnInvalidArgument) {
  try {
    throw BackActionNotSupported("Enabling HRTF is not available with the Test backend");
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Enabling HRTF is not available with the Test backend");
  }
}

namespace {

// A sound whose results are recorded, and whose stop "returns nothing".
struct TraceSound {
  // Static, so every TraceSound shares one record; the test clears it first because it persists
  // between tests.
  static inline std::vector<std::string> trace;
  bool load(const std::string& filename) {
    trace.push_back("load " + filename);
    return filename != "missing.ogg";
  }
  bool play() {
    trace.push_back("play");
    return true;
  }
  // stop returns void, and the erased wrapper reports that as false.
  void stop() { trace.push_back("stop"); }
};

}  // namespace

TEST(ErasedSound, ForwardsToTheBackendsSoundAndReadsResultsAsTruth) {
  // The package's factory wraps TraceSound in ErasedSound behind the AnySound interface, and
  // make_sound calls that factory.
  BackendPackage package{"test", [] { return std::unique_ptr<AnySound>(new ErasedSound<TraceSound>()); }};
  TraceSound::trace.clear();
  auto sound = package.make_sound();
  EXPECT_TRUE(sound->load("menu/open.ogg"));
  EXPECT_FALSE(sound->load("missing.ogg"));
  EXPECT_TRUE(sound->play());
  EXPECT_FALSE(sound->stop());
  EXPECT_EQ(TraceSound::trace,
            (std::vector<std::string>{"load menu/open.ogg", "load missing.ogg", "play", "stop"}));
}
