// The game's own sound pack, built by assets/build-sounds from the recipes:
// it holds every sound the game asks for and nothing else, each entry plays,
// is heard and leaves headroom, the menu music stays under the voice, loops
// meet end to start, and footsteps tell their surface.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/player.h"
#include "core/playerstats.h"
#include "core/prefs.h"
#include "core/tutorial.h"
#include "dazuz/audio/bass/sound.h"
#include "dazuz/dazuz.h"
#include "dazuz/packfile.h"
#include "platform/bass/decoder.h"
#include "platform/bass/mixer.h"
#include "platform/settings.h"
#include "platform/speech/espeak_output.h"
#include "support/fft.h"
#include "support/headless_engine.h"
#include "support/long_run.h"
#include "support/run_harness.h"
#include "support/temp_folder.h"

namespace {

using testsupport::run_command;
using testsupport::shell_quote;

// A missing or empty variable throws with the reason, so a run outside ctest fails plainly instead
// of building paths from an empty directory.
std::string env_or_fail(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) throw std::runtime_error(std::string(name) + " is not set (run the tests through ctest)");
  return v;
}

std::string source_dir() { return env_or_fail("BD_SOURCE_DIR"); }
std::string build_dir() { return env_or_fail("BD_BUILD_DIR"); }
// The script runs through bash with both directories shell-quoted, so paths holding spaces or
// quotes reach it as single arguments.
std::string build_sounds() { return "bash " + shell_quote(source_dir() + "/assets/build-sounds") + " " + shell_quote(build_dir()); }

// The real pack, made (or found up to date) once per test process.
const std::string& built_pack() {
  // A function-local static set by a lambda: the build runs on the first call only, and if it
  // throws the static stays unset, so the next call tries the build again.
  static const std::string path = [] {
    std::string out;
    // stderr is folded into the captured output so that a failed build's own messages appear in
    // the exception.
    const int status = run_command(build_sounds() + " 2>&1", &out);
    if (status != 0) throw std::runtime_error("assets/build-sounds failed:\n" + out);
    return build_dir() + "/sounds.dat";
  }();
  return path;
}

// Each call opens a fresh resource file with the game's pack key and loads every entry at once;
// the shared pointer lets the same pack also be handed to the engine as its global resource file.
std::shared_ptr<dazuz::packfile::ResourceFile> open_pack() {
  auto pack = std::make_shared<dazuz::packfile::ResourceFile>(platform::settings::pack_key());
  pack->load(built_pack(), dazuz::packfile::LoadPolicy::LOAD_ALL);
  return pack;
}

// The names in the manifest, in order.
std::vector<std::string> manifest_names() {
  std::ifstream in(source_dir() + "/assets/manifest.txt");
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    // Everything from '#' on is a comment; when there is no '#', find gives npos and substr keeps
    // the whole line.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string name;
    // Only the first word is a name and the recipe after it is ignored; blank and comment-only
    // lines add nothing. Example: "a.ogg cue what=sonar # x" yields "a.ogg".
    if (words >> name) names.push_back(name);
  }
  return names;
}

const std::vector<std::string> kSurfaces = {"cement", "dirt", "metal", "water", "concrete14"};
const std::vector<std::string> kHoleKinds = {"fire1", "fire2", "fire3", "electric", "chasm1", "chasm2", "lava"};

// Builds stem1.ogg up to stemlast.ogg, nothing when last is below 1. Example: numbered("door", 2)
// gives door1.ogg and door2.ogg.
std::vector<std::string> numbered(const std::string& stem, int last) {
  std::vector<std::string> out;
  for (int n = 1; n <= last; ++n) out.push_back(stem + std::to_string(n) + ".ogg");
  return out;
}

// Every name the game asks the pack for, built as the game builds them.
std::set<std::string> games_names() {
  std::set<std::string> names;
  auto add = [&](const std::vector<std::string>& more) { names.insert(more.begin(), more.end()); };
  // The ledge gets steps and landings like a surface but no climbing sounds, so it is added only
  // to the first loop's list.
  std::vector<std::string> tiles = kSurfaces;
  tiles.push_back("ledge");
  for (const std::string& t : tiles) {
    add(numbered(t + "step", 5));
    add({t + "land.ogg", t + "hardland.ogg"});
  }
  for (const std::string& s : kSurfaces) add(numbered(s + "up", 3));
  std::vector<std::string> causes = {"boulder", "door", "horse", "blade", "glass", "bomb"};
  causes.insert(causes.end(), kHoleKinds.begin(), kHoleKinds.end());
  // Every cause, each hole kind included, has a hit sound; the hole kinds also get a loop sound on
  // the next line.
  for (const std::string& c : causes) names.insert(c + "hit.ogg");
  for (const std::string& k : kHoleKinds) names.insert("loop" + k + ".ogg");
  for (auto [stem, last] : std::vector<std::pair<std::string, int>>{{"horsenoise", 3}, {"horsestep", 3}, {"body", 3},
                                                                     {"glasssmash", 3}, {"door", 2}, {"gate", 2},
                                                                     {"gateopen", 3}, {"flip", 3}})
    add(numbered(stem, last));
  // Plain cues have no numbered variants; each gets ".ogg" appended as it is.
  for (const char* plain :
       {"logo", "count", "go", "neutralize", "neutralizeuse", "fall", "levelup", "jump", "duck", "stand",
        "untrapped", "turn", "pause", "unpause", "extralife", "warp", "defuse", "sonar", "sonarhazard", "coin",
        "point", "itemswitch", "coinget", "pointget", "itemget", "respawn", "gameover", "getcoins", "scoreposted",
        "tutorial_start", "tutorial_end", "warning", "horsedeath", "passpoint", "blade", "bombfall", "bombexplode",
        "boulder_loop", "boulder_die", "laserfire", "laser_loop", "success", "doorcheck", "lava", "birds", "birds2",
        "birds3", "cavenight", "lake", "dlg", "dlgstart", "dlgend", "newmotd", "menu_music", "menu_move",
        "menu_select", "menu_back", "menu_question", "shop", "shopopen", "shopbuy", "shopclose", "progress"})
    names.insert(std::string(plain) + ".ogg");
  // Returned as a set, so a name produced twice counts once; duplicates in the manifest are
  // checked separately by the test.
  return names;
}

// What the game asks for past the last surface, which must find nothing.
std::vector<std::string> prefixless_names() {
  // The surface sound names as built with an empty surface prefix; the pack must lack all of them,
  // and play may still ask for them.
  std::vector<std::string> out = numbered("step", 5);
  for (const std::string& n : numbered("up", 3)) out.push_back(n);
  out.push_back("land.ogg");
  out.push_back("hardland.ogg");
  return out;
}

// What the game plays looped.
std::vector<std::string> loop_names() {
  // Ambiences, pickups, obstacle loops, menu and shop music, plus a loop per hole kind; these are
  // the files the join test checks.
  std::vector<std::string> out = {"birds.ogg", "birds2.ogg", "birds3.ogg", "cavenight.ogg", "lake.ogg", "lava.ogg",
                                  "coin.ogg", "point.ogg", "boulder_loop.ogg", "laser_loop.ogg", "door1.ogg",
                                  "door2.ogg", "gate1.ogg", "gate2.ogg", "menu_music.ogg", "shop.ogg"};
  for (const std::string& k : kHoleKinds) out.push_back("loop" + k + ".ogg");
  return out;
}

// A decoded sound as floats, with the channels of each frame interleaved.
struct Audio {
  int channels = 0;
  int rate = 0;
  std::vector<float> samples;  // interleaved
  // Zero frames when channels is zero, so an empty Audio never divides by zero.
  std::size_t frames() const { return channels ? samples.size() / static_cast<std::size_t>(channels) : 0; }
  std::vector<float> channel(int c) const {
    std::vector<float> out(frames());
    // Picks sample c of each frame; c must be below channels. Example: in stereo, frame 3 of
    // channel 1 is samples[7].
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
    return out;
  }
};

// Decodes a whole sound file with the audio layer's decoder.
Audio decode(const std::string& bytes) {
  int error = 0;
  // open_memory signals failure by returning null and setting error, which is carried into the
  // exception message.
  auto decoder = platform::bass::Decoder::open_memory(bytes.data(), bytes.size(), error);
  if (!decoder) throw std::runtime_error("the decoder refused it (error " + std::to_string(error) + ")");
  Audio a;
  a.channels = decoder->channels();
  a.rate = decoder->rate();
  // The block holds 4096 frames of every channel; read counts frames, so got frames fill got *
  // channels floats.
  std::vector<float> block(4096 * static_cast<std::size_t>(a.channels));
  for (;;) {
    const std::int64_t got = decoder->read(block.data(), 4096);
    // Zero or a negative count ends decoding; end of stream and a read error are not told apart
    // here.
    if (got <= 0) break;
    a.samples.insert(a.samples.end(), block.begin(), block.begin() + got * a.channels);
  }
  return a;
}

// RMS of n samples from index from, wrapping past the end back to the start so a window can
// straddle a loop's join; x must be non-empty and n nonzero. Example: with 10 samples, from 8 and
// n 4 read indices 8, 9, 0 and 1.
double rms(const std::vector<float>& x, std::size_t from, std::size_t n) {
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double v = x[(from + i) % x.size()];
    sum += v * v;
  }
  return std::sqrt(sum / static_cast<double>(n));
}

// ---------------------------------------------------------------------------

TEST(SoundPackNames, ManifestHoldsExactlyWhatTheGameAsksFor) {
  const std::vector<std::string> listed = manifest_names();
  const std::set<std::string> manifest(listed.begin(), listed.end());
  // The set drops duplicates, so a smaller set than list means some name is listed more than once.
  EXPECT_EQ(manifest.size(), listed.size()) << "a name is listed twice";
  const std::set<std::string> expected = games_names();
  std::vector<std::string> missing, extra;
  // set_difference needs sorted ranges, which std::set gives; missing is what the game asks for
  // and the manifest lacks, extra the reverse.
  std::set_difference(expected.begin(), expected.end(), manifest.begin(), manifest.end(), std::back_inserter(missing));
  std::set_difference(manifest.begin(), manifest.end(), expected.begin(), expected.end(), std::back_inserter(extra));
  EXPECT_TRUE(missing.empty()) << "missing from the manifest: " << testing::PrintToString(missing);
  EXPECT_TRUE(extra.empty()) << "not asked for by the game: " << testing::PrintToString(extra);
}

TEST(SoundPackNames, PackHoldsTheManifestAndNotThePrefixlessNames) {
  auto pack = open_pack();
  const std::vector<std::string> listed = manifest_names();
  const std::vector<std::string> held = pack->list();
  // Compared as sets, so order is ignored: the pack must hold exactly the manifest's names.
  EXPECT_EQ(std::set<std::string>(held.begin(), held.end()), std::set<std::string>(listed.begin(), listed.end()));
  // Each prefixless name must be absent, so the game's requests past the last surface find
  // nothing.
  for (const std::string& name : prefixless_names()) EXPECT_FALSE(pack->exist(name)) << name;
}

// What the game asked the pack for while the observer was set, found or not.
std::set<std::string>& asked() {
  // A function-local static, so the observer lambda can record names without capturing anything.
  static std::set<std::string> names;
  return names;
}

// The tutorial's lessons one after another, the player put on each lesson's
// square and each task counted done; A held closes every dialog at once.
void tutorial_course(testsupport::RunHarness& run) {
  run.begin_run();
  core::tutorial::begin_run();
  // A is pressed once, at the current time, and stays held through the whole course, so each
  // dialog closes as soon as it opens.
  run.down(run.now_ms(), dazuz::K_a);
  // Moving the player to x 5, 15 and 35 puts them on each lesson's square in turn; each stop runs
  // 3000 ms of frames so the lesson can play out.
  for (std::int64_t x : {5, 15, 35}) {
    core::player::loc.x = x;
    run.frames_for(3000, true);
  }
  // Setting the counters directly marks the smashing tasks done without playing them; a run of
  // frames follows each so the tutorial can notice.
  core::playerstats::gs.boulders_smashed = 1;
  run.frames_for(3000, true);
  core::playerstats::gs.walls_smashed = 4;
  run.frames_for(3000, true);
}

TEST(SoundPackNames, EverySoundAskedForInPlayIsInTheManifest) {
  // The observer is set before both sessions and cleared after both, so asked() gathers the
  // requests of the long run and the tutorial together.
  dazuz::audio::bass::sound::set_load_observer([](const std::string& name) { asked().insert(name); });
  {
    // Ten seeded minutes from level 5: every obstacle, storm, item, death and
    // game over.
    testsupport::RunHarness run{{.log_sounds = false}};
    testsupport::play_long_run(run, 10, 15);
  }
  {
    // Each harness sits in its own block so it is torn down before the next starts and before the
    // observer is cleared.
    testsupport::RunHarness run{{.log_sounds = false}};
    tutorial_course(run);
  }
  dazuz::audio::bass::sound::set_load_observer(nullptr);
  // If any of these cues was never requested the session stopped early; without this check an
  // almost empty asked() would pass the comparison below.
  for (const char* sure : {"count.ogg", "horsestep1.ogg", "gameover.ogg", "tutorial_end.ogg"})
    ASSERT_TRUE(asked().contains(sure)) << "the session never asked for " << sure << ": it did not play through";

  const std::vector<std::string> listed = manifest_names();
  const std::set<std::string> manifest(listed.begin(), listed.end());
  const std::vector<std::string> absent = prefixless_names();
  std::vector<std::string> missing;
  for (const std::string& name : asked()) {
    // Prefixless names are requests the pack is meant to lack, so they are not reported as
    // missing.
    const bool prefixless = std::find(absent.begin(), absent.end(), name) != absent.end();
    if (!prefixless && !manifest.contains(name)) missing.push_back(name);
  }
  EXPECT_TRUE(missing.empty()) << "asked for in play, not in the pack: " << testing::PrintToString(missing);
}

TEST(SoundPackEntries, EveryEntryLoadsThroughTheEngineIsHeardAndPeaksUnderMinus3dBFS) {
  // The headless engine lets Sound load through the real path; the pack is installed as the global
  // resource file so load(name) finds entries by name, and it is reset after the loop.
  testsupport::HeadlessEngine engine;
  auto pack = open_pack();
  dazuz::set_global_resource_file(pack);
  for (const std::string& name : pack->list()) {
    SCOPED_TRACE(name);
    dazuz::audio::bass::Sound sound;
    EXPECT_TRUE(sound.load(name));
    EXPECT_TRUE(sound.is_active());
    // The entry's bytes are decoded a second time, directly, so its samples can be measured.
    const Audio a = decode(*pack->get(name));
    EXPECT_EQ(a.rate, 44100);
    ASSERT_GT(a.frames(), 0u);
    double top = 0;
    for (float s : a.samples) top = std::max(top, static_cast<double>(std::fabs(s)));
    // Peak level in dBFS is 20 * log10 of the largest absolute sample, and -3 dBFS is about 0.708;
    // an all-silent entry gives minus infinity, which passes here and fails the loudness check
    // below.
    EXPECT_LE(20 * std::log10(top), -3.0) << "peaks over -3 dBFS";
    // Heard: its loudest 50 ms are above -34 dBFS.
    const std::vector<float> left = a.channel(0);
    // 2205 frames are 50 ms at 44100 Hz; a shorter sound is measured as one window of its whole
    // length.
    const std::size_t w = std::min<std::size_t>(left.size(), 2205);
    double loudest = 0;
    // Windows overlap by half, stepping w / 2 frames (1102 for a full 2205-frame window); 0.02 as
    // RMS is about -34 dBFS.
    for (std::size_t at = 0; at + w <= left.size(); at += w / 2) loudest = std::max(loudest, rms(left, at, w));
    EXPECT_GT(loudest, 0.02) << "too quiet to hear";
  }
  dazuz::reset_global_resource_file();
}

// Seeded minutes of play with every obstacle, storm and game over, with the
// game's own sounds, heard through the real mixer (device 0 writing what it
// mixes to a file): no sample reaches full scale where cues meet.
TEST(SoundPackMix, ALongSeededSessionNeverReachesFullScale) {
  testsupport::TempFolder dir;
  // The mixer writes raw 32-bit floats into this file while it records.
  const std::string heard = dir / "heard.f32";
  testsupport::LongRun r;
  {
    testsupport::RunHarness run{{.log_sounds = false}};
    dazuz::set_global_resource_file(open_pack());
    // Recording starts after the pack is installed and before play, and an empty path stops it, so
    // the file is complete before it is read.
    ASSERT_TRUE(platform::bass::mixer::record_silent_device(heard));
    r = testsupport::play_long_run(run, 10, 15);
    platform::bass::mixer::record_silent_device("");
  }
  // These pin what the seeded run contained, so the check below covers every storm and at least
  // one game over.
  EXPECT_THAT(r.storms, testing::ElementsAre("bomb", "boulder", "door", "hazard", "wall"));
  EXPECT_GE(r.game_overs, 1);
  EXPECT_EQ(r.seen.size(), 12u);

  std::ifstream in(heard, std::ios::binary);
  std::vector<float> block(1 << 16);
  std::int64_t samples = 0, at_full_scale = 0;
  double top = 0;
  // The loop also runs for the last partial block: read fails at end of file, yet gcount still
  // reports the floats it did read.
  while (in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size() * sizeof(float))) ||
         in.gcount() > 0) {
    const auto n = static_cast<std::size_t>(in.gcount()) / sizeof(float);
    for (std::size_t i = 0; i < n; ++i) {
      const double v = std::fabs(static_cast<double>(block[i]));
      top = std::max(top, v);
      // A sample counts as at full scale once its magnitude reaches 1.0.
      at_full_scale += v >= 1.0;
    }
    samples += static_cast<std::int64_t>(n);
  }
  // The sample count over 2 channels and 44100 Hz gives the seconds heard, which must match the
  // simulated time within one second. Example: 600 s of play is 52,920,000 samples.
  EXPECT_NEAR(static_cast<double>(samples) / 2 / 44100, r.simulated_ms / 1000, 1.0) << "not all of it was heard";
  EXPECT_GT(top, 0.3) << "hardly anything was heard";
  EXPECT_EQ(at_full_scale, 0) << "loudest sample " << top;
}

// The menu music at the menus' default volume, under espeak-ng saying a menu
// line with the fallback voice's default settings: at least 6 dB quieter
// (RMS), so the menu's speech is never masked.
TEST(SoundPackEntries, TheMenuMusicAtItsDefaultVolumeStaysUnderTheVoice) {
  ASSERT_TRUE(platform::speech::espeak_ready()) << "espeak-ng-data is needed";
  const std::vector<std::int16_t> said = platform::speech::espeak_synthesise("start game");
  ASSERT_FALSE(said.empty());
  double power = 0;
  // Samples are scaled to -1..1 by dividing by 32768 before squaring; the level in dB is 10 *
  // log10 of the mean square.
  for (std::int16_t v : said) power += (v / 32768.0) * (v / 32768.0);
  const double voice_db = 10 * std::log10(power / static_cast<double>(said.size()));

  auto pack = open_pack();
  const Audio music = decode(*pack->get("menu_music.ogg"));
  // What the menus play it at (volume in dB, never over full).
  core::prefs::reset();
  // mmv is read as a volume in dB and turned into a linear gain, 10^(dB/20), capped at 1; for
  // example -20 dB gives 0.1.
  const double volume = std::min(1.0, std::pow(10.0, static_cast<double>(core::prefs::mmv) / 20));
  power = 0;
  // The power sums every interleaved sample of every channel, so the mean is per sample, as it is
  // for the mono voice.
  for (float v : music.samples) power += (v * volume) * (v * volume);
  const double music_db = 10 * std::log10(power / static_cast<double>(music.samples.size()));
  RecordProperty("voice_rms_dbfs", std::to_string(voice_db));
  RecordProperty("menu_music_rms_dbfs", std::to_string(music_db));
  // 6 dB of power is roughly a factor of four; RecordProperty puts both levels in the test report
  // either way.
  EXPECT_LE(music_db, voice_db - 6) << "menu music " << music_db << " dBFS RMS, voice " << voice_db << " dBFS RMS";
}

// Played twice in a row, a loop must not step or dip at the join more than
// it does anywhere inside.
TEST(SoundPackLoops, EveryLoopMeetsItsStartWithoutStepOrDip) {
  auto pack = open_pack();
  for (const std::string& name : loop_names()) {
    SCOPED_TRACE(name);
    const Audio a = decode(*pack->get(name));
    for (int c = 0; c < a.channels; ++c) {
      const std::vector<float> x = a.channel(c);
      const std::size_t n = x.size();
      // A loop must exceed a quarter second, 11025 samples at 44100 Hz, which also keeps n well
      // above the 2205-sample offsets used below.
      ASSERT_GT(n, 44100u / 4) << "too short to be a loop";
      double inner_step = 0;
      for (std::size_t i = 0; i + 1 < n; ++i) inner_step = std::max(inner_step, std::fabs(double(x[i + 1]) - x[i]));
      // The jump from the last sample back to the first may be no larger than the largest jump
      // between neighbours inside the file.
      EXPECT_LE(std::fabs(double(x[0]) - x[n - 1]), inner_step) << "channel " << c;

      // Level of 10 ms windows every 2.5 ms around the circle, each compared
      // with the louder of its neighbours 50 ms away.
      const std::size_t w = 441, hop = 110, away = 2205;
      // Adding n before the modulo lets callers pass at + n - away without unsigned underflow; rms
      // itself wraps the window past the end.
      auto level = [&](std::size_t at) { return rms(x, (at + n) % n, w); };
      double join_dip = 1e9, inner_dip = 1e9;
      for (std::size_t at = 0; at < n; at += hop) {
        const double here = level(at);
        // The neighbours sit 50 ms (2205 samples) before and after, wrapping around the circle;
        // the louder one is the reference.
        const double around = std::max(level(at + n - away), level(at + away));
        // Where both neighbours are silent the ratio is undefined, so such a window counts as no
        // dip.
        const double dip = around > 0 ? here / around : 1.0;
        // A window touches the join when it runs past the end or starts within one window of the
        // start. Example: with n 44100, at 43780 runs to 44221, past n.
        const bool touches_join = at + w > n || at < w;
        (touches_join ? join_dip : inner_dip) = std::min(touches_join ? join_dip : inner_dip, dip);
      }
      // The deepest dip at the join may be no deeper than the deepest anywhere inside.
      EXPECT_GE(join_dip, inner_dip) << "channel " << c << ": the level dips at the join";
    }
  }
}

// Power in 20 bands from 60 Hz to 16 kHz, in dB relative to their mean: the
// spectrum's shape, whatever the loudness.
std::vector<double> spectral_shape(const std::vector<float>& x) {
  // The signal is zero-padded up to the next power of two for the FFT; for example 3000 samples
  // become 4096.
  std::size_t n = 1;
  while (n < x.size()) n <<= 1;
  std::vector<std::complex<double>> f(n);
  for (std::size_t i = 0; i < x.size(); ++i) f[i] = x[i];
  testsupport::fft(f);
  const int bands = 20;
  // Each band starts at 1e-12 so that an empty band gives a finite -120 dB rather than the log of
  // zero.
  std::vector<double> power(bands, 1e-12);
  for (std::size_t k = 1; k < n / 2; ++k) {
    // The bin's frequency assumes 44100 Hz audio.
    const double hz = 44100.0 * static_cast<double>(k) / static_cast<double>(n);
    // Band position is logarithmic: 60 Hz maps to 0 and 16 kHz to 20, each band spanning a
    // frequency ratio of about 1.32; bins outside that range are dropped.
    const double pos = std::log(hz / 60.0) / std::log(16000.0 / 60.0) * bands;
    if (pos >= 0 && pos < bands) power[static_cast<std::size_t>(pos)] += std::norm(f[k]);
  }
  std::vector<double> shape(bands);
  double mean = 0;
  // Bands are turned into dB and their mean subtracted, so scaling the signal shifts every band
  // equally and leaves the shape unchanged.
  for (int b = 0; b < bands; ++b) mean += (shape[b] = 10 * std::log10(power[b])) / bands;
  for (double& v : shape) v -= mean;
  return shape;
}

// RMS difference in dB between two shapes; b must be at least as long as a.
double distance(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum / static_cast<double>(a.size()));
}

TEST(SoundPackFootsteps, VariantsDifferAndEverySurfaceStandsApart) {
  auto pack = open_pack();
  std::vector<std::string> tiles = kSurfaces;
  tiles.push_back("ledge");
  std::map<std::string, std::vector<std::vector<double>>> steps;
  std::map<std::string, std::vector<double>> centre;
  for (const std::string& t : tiles) {
    // Only the first channel of each variant is analysed.
    for (const std::string& name : numbered(t + "step", 5)) steps[t].push_back(spectral_shape(decode(*pack->get(name)).channel(0)));
    centre[t] = std::vector<double>(steps[t][0].size(), 0.0);
    for (const auto& s : steps[t])
      for (std::size_t i = 0; i < s.size(); ++i) centre[t][i] += s[i] / 5;
  }
  for (const std::string& t : tiles) {
    SCOPED_TRACE(t);
    for (std::size_t i = 0; i < 5; ++i)
      for (std::size_t j = i + 1; j < 5; ++j)
        EXPECT_GT(distance(steps[t][i], steps[t][j]), 1.0) << "variants " << i + 1 << " and " << j + 1 << " sound alike";
    // Every step is nearer its own surface than any other surface, by a margin.
    for (std::size_t i = 0; i < 5; ++i) {
      const double own = distance(steps[t][i], centre[t]);
      for (const std::string& other : tiles) {
        if (other == t) continue;
        // Each step must lie more than 2 dB farther from every other surface's centre than from
        // its own.
        EXPECT_GT(distance(steps[t][i], centre[other]), own + 2.0) << "step " << i + 1 << " is close to " << other;
      }
    }
  }
}

// ---------------------------------------------------------------------------

std::string bd_sounds() { return build_dir() + "/assets/bd-sounds"; }

// The spoken clips draw nothing from the seed: they are only rendered twice
// and must come out the same, to the sample.
TEST(SoundGenerator, TheSameSeedMakesTheSameSoundsAnotherSeedOthers) {
  // Called for its side effect: building the pack also builds the generator used below.
  built_pack();  // the generator is built
  testsupport::TempFolder dir;
  const std::string seeded = " --only cementstep2.ogg --only loopfire1.ogg";
  const std::string spoken = " --only count.ogg --only go.ogg";
  const std::string manifest = shell_quote(source_dir() + "/assets/manifest.txt");
  for (const char* sub : {"a", "b", "c"}) ASSERT_EQ(run_command("mkdir " + shell_quote(dir / sub)), 0);
  // Runs a and b use the default seed and must agree to the sample; run c passes --seed 7 and
  // renders only the seeded clips.
  ASSERT_EQ(run_command(bd_sounds() + " " + manifest + " " + shell_quote(dir / "a") + seeded + spoken), 0);
  ASSERT_EQ(run_command(bd_sounds() + " " + manifest + " " + shell_quote(dir / "b") + seeded + spoken), 0);
  ASSERT_EQ(run_command(bd_sounds() + " " + manifest + " " + shell_quote(dir / "c") + seeded + " --seed 7"), 0);
  for (const char* name : {"cementstep2.ogg", "loopfire1.ogg", "count.ogg", "go.ogg"}) {
    SCOPED_TRACE(name);
    const Audio a = decode(dir.read(std::string("a/") + name));
    const Audio b = decode(dir.read(std::string("b/") + name));
    ASSERT_FALSE(a.samples.empty());
    EXPECT_EQ(a.samples, b.samples);
    // Only seeded clips are compared with run c, since the spoken ones were not rendered there;
    // the match is a substring search in the option string.
    if (seeded.find(name) != std::string::npos) {
      EXPECT_NE(a.samples, decode(dir.read(std::string("c/") + name)).samples);
    }
  }
}

TEST(SoundGenerator, ABadManifestIsRefusedWithItsLine) {
  built_pack();
  struct Case {
    const char* manifest;
    const char* message;
  };
  const Case cases[] = {
      {"ok.ogg cue what=sonar\nx.ogg nosuchrecipe\n", "manifest.txt:2: unknown recipe nosuchrecipe"},
      {"../escape.ogg cue what=sonar\n", "manifest.txt:1: not a plain .ogg file name: ../escape.ogg"},
      {"sub/dir.ogg cue what=sonar\n", "manifest.txt:1: not a plain .ogg file name"},
      {"noext cue what=sonar\n", "not a plain .ogg file name: noext"},
      {"a.ogg cue what=sonar\n# twice\na.ogg cue what=dlg\n", "manifest.txt:3: a.ogg is listed twice"},
      {"a.ogg\n", "manifest.txt:1: a.ogg has no recipe"},
      {"a.ogg cue what\n", "manifest.txt:1: not key=value: what"},
      {"a.ogg step surface=sand\n", "a.ogg: unknown surface sand"},
      {"a.ogg step\n", "a.ogg: missing parameter surface"},
      {"a.ogg obstacle what=door variant=x\n", "a.ogg: variant is not a whole number: x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.manifest);
    testsupport::TempFolder dir;
    const std::string manifest = dir.write("manifest.txt", c.manifest);
    std::string out;
    // Each bad manifest must make the generator exit with status 1 and print exactly one line;
    // matching a substring lets some cases check only part of the message.
    EXPECT_EQ(run_command(bd_sounds() + " " + shell_quote(manifest) + " " + shell_quote(dir.path()) + " 2>&1", &out), 1);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  }
}

// Running the script again on an up-to-date pack must print nothing and leave the file alone: the
// same inode and the same modification time to the nanosecond show it was neither rewritten nor
// replaced.
TEST(BuildSounds, AnUpToDatePackIsLeftAlone) {
  const std::string pack = built_pack();
  struct stat before {};
  ASSERT_EQ(stat(pack.c_str(), &before), 0);
  std::string out;
  ASSERT_EQ(run_command(build_sounds() + " 2>&1", &out), 0) << out;
  EXPECT_EQ(out, "");
  struct stat after {};
  ASSERT_EQ(stat(pack.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

}  // namespace
