/*
 * Builds the headless harness for whole game runs and reads back what a run played and said. The
 * constructor fills an in-memory resource pack with a generated tone for each default and extra
 * sound name. It then sets the scripted window to advance the manual clock and call on_pump on
 * every pump, takes the first keyboard snapshot and loads the modules. Tests place keys on a
 * timeline with down, up, press and hold, then drive play, frame or frames_for. Each pump runs the
 * watchdogs, the game-over answers and each_pump, then collect stamps new sounds and speech with
 * frame_ms_. The heard and said readers call collect themselves without moving frame_ms_.
 */
#include "support/run_harness.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "core/game.h"
#include "core/globals.h"
#include "core/map.h"
#include "core/modules.h"
#include "core/player.h"
#include "dazuz/dazuz.h"
#include "platform/bass/sound_file.h"
#include "platform/clock.h"
#include "platform/system.h"

namespace testsupport {

namespace {

using Frame = ScriptedWindow::Frame;

// The sounds of a run, each a short clip.
std::vector<std::pair<std::string, double>> default_sounds() {
  // Each entry becomes one pack member under the name given, and its seconds set the length of the
  // tone that tone() generates for it.
  std::vector<std::pair<std::string, double>> sounds = {
      {"count.ogg", 0.05},    {"go.ogg", 0.02},          {"dlg.ogg", 0.01},       {"dlgstart.ogg", 0.01},
      {"dlgend.ogg", 0.01},   {"fall.ogg", 0.02},        {"jump.ogg", 0.02},      {"duck.ogg", 0.02},
      {"stand.ogg", 0.02},    {"untrapped.ogg", 0.02},   {"turn.ogg", 0.02},      {"pause.ogg", 0.02},
      {"unpause.ogg", 0.02},  {"levelup.ogg", 0.02},     {"neutralize.ogg", 0.02}, {"neutralizeuse.ogg", 0.02},
      {"extralife.ogg", 0.02}, {"warp.ogg", 0.02},       {"defuse.ogg", 0.02},    {"sonar.ogg", 0.02},
      {"sonarhazard.ogg", 0.02}};
  for (int n = 1; n <= 3; ++n) sounds.emplace_back("flip" + std::to_string(n) + ".ogg", 0.02);
  // Every floor kind gets five steps, a land and a hard land; all but ledge also get three up
  // sounds, so cement yields 10 names and ledge 7.
  for (const char* tile : {"cement", "dirt", "metal", "water", "concrete14", "ledge"}) {
    const std::string t = tile;
    for (int n = 1; n <= 5; ++n) sounds.emplace_back(t + "step" + std::to_string(n) + ".ogg", 0.02);
    sounds.emplace_back(t + "land.ogg", 0.02);
    sounds.emplace_back(t + "hardland.ogg", 0.02);
    if (t != "ledge") {
      for (int n = 1; n <= 3; ++n) sounds.emplace_back(t + "up" + std::to_string(n) + ".ogg", 0.02);
    }
  }
  for (const char* loop : {"birds3.ogg", "birds2.ogg", "cavenight.ogg", "lake.ogg", "birds.ogg"}) {
    sounds.emplace_back(loop, 0.1);
  }
  // The obstacles and items, the death and the game over.
  const auto numbered = [&](const std::string& stem, int last, double seconds) {
    for (int n = 1; n <= last; ++n) sounds.emplace_back(stem + std::to_string(n) + ".ogg", seconds);
  };
  numbered("horsenoise", 3, 0.02);
  numbered("horsestep", 3, 0.02);
  numbered("body", 3, 0.02);
  numbered("glasssmash", 3, 0.02);
  numbered("door", 2, 0.1);
  numbered("gate", 2, 0.1);
  numbered("gateopen", 3, 0.02);
  // kinds is used twice: as loop<kind>.ogg hazard loops, and appended to causes for
  // <cause>hit.ogg, so both loopfire1.ogg and fire1hit.ogg exist.
  const std::vector<std::string> kinds = {"fire1", "fire2", "fire3", "electric", "chasm1", "chasm2", "lava"};
  for (const auto& kind : kinds) sounds.emplace_back("loop" + kind + ".ogg", 0.1);
  std::vector<std::string> causes = {"horse", "blade", "bomb", "boulder", "door", "glass"};
  causes.insert(causes.end(), kinds.begin(), kinds.end());
  for (const auto& cause : causes) sounds.emplace_back(cause + "hit.ogg", 0.02);
  for (const char* name :
       {"passpoint.ogg", "horsedeath.ogg", "hardland.ogg", "blade.ogg", "bombexplode.ogg", "boulder_die.ogg",
        "laserfire.ogg", "doorcheck.ogg", "success.ogg", "warning.ogg", "coinget.ogg", "pointget.ogg", "itemget.ogg",
        "itemswitch.ogg", "respawn.ogg", "gameover.ogg", "getcoins.ogg", "scoreposted.ogg"}) {
    sounds.emplace_back(name, 0.02);
  }
  // Loops, and the falling bomb's whistle, which lasts its whole 2 s fall.
  for (const char* name : {"boulder_loop.ogg", "laser_loop.ogg", "coin.ogg", "point.ogg"}) {
    sounds.emplace_back(name, 0.1);
  }
  sounds.emplace_back("bombfall.ogg", 2.5);
  return sounds;
}

}  // namespace

std::string tone(double seconds) {
  // At 8000 samples a second, 0.05 s gives 400 mono samples of constant value 100; the cast
  // truncates, so a length under 1/8000 s gives an empty clip.
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 8000), 100);
  return platform::bass::encode_sound_file(samples, 1, 8000, platform::bass::SoundFileFormat::Wav16);
}

// start_s_ reads clock, which is declared earlier in the class and so is already built; every ms
// value the harness takes or reports counts from here.
RunHarness::RunHarness(Options options) : start_s_(clock.now()) {
  // Item ids count up: the low bound for ever would find it taken each time.
  random.count_up(111, 9999);
  // The log file lives in the temporary HOME; without it, collect records speech but no sounds.
  if (options.log_sounds) sound_log_.emplace(home / "sounds.log");
  auto pack = std::make_shared<dazuz::ResourceFile>("test key");
  auto sounds = default_sounds();
  sounds.insert(sounds.end(), options.sounds.begin(), options.sounds.end());
  for (const auto& [name, seconds] : sounds) pack->add_memory(name, tone(seconds), 1, 1);
  dazuz::set_global_resource_file(pack);
  // pump_step_ms is converted to seconds, the clock's unit.
  engine.window().advance_on_pump(&clock, options.pump_step_ms / 1000.0);
  engine.window().on_pump = [this] { on_pump(); };
  // The engine takes its first keyboard snapshot: key presses count from here.
  engine.window().add_frame({ScriptedWindow::other(dazuz::WINDOWEVENT)});
  // Processing the single queued frame now means no scripted key can be handed out before that
  // snapshot.
  dazuz::process_events();
  core::load_modules();
}

RunHarness::~RunHarness() {
  // on_pump is detached first, so nothing pumped while the game is released calls back into this
  // harness.
  engine.window().on_pump = nullptr;
  core::release_game();
  platform::reset_platform_name();
}

// To the microsecond: the clock's seconds carry rounding errors far below it.
double RunHarness::now_ms() const { return std::round((clock.now() - start_s_) * 1e6) / 1000.0; }

void RunHarness::down(double at_ms, int key) {
  // The ms offset becomes absolute clock seconds, because ScriptedWindow::at compares against
  // platform::now().
  engine.window().at(start_s_ + at_ms / 1000.0, {ScriptedWindow::key_down(key)});
}

void RunHarness::up(double at_ms, int key) {
  engine.window().at(start_s_ + at_ms / 1000.0, {ScriptedWindow::key_up(key)});
}

void RunHarness::press(double at_ms, int key) {
  // Both entries share one time; the timed multimap keeps equal times in insertion order and hands
  // out one per pump, so the up follows a pump after the down.
  down(at_ms, key);
  up(at_ms, key);
}

void RunHarness::hold(double from_ms, double to_ms, int key) {
  down(from_ms, key);
  up(to_ms, key);
}

template <class F>
void RunHarness::guarded(F f) {
  // A call made while a deadline is set runs under that deadline rather than starting a new hour.
  if (deadline_ms_) return f();
  deadline_ms_ = now_ms() + 3'600'000;
  // Cleared however the call ends.
  struct Done {
    std::optional<double>& deadline;
    ~Done() { deadline.reset(); }
  } done{deadline_ms_};
  f();
}

void RunHarness::play(bool t) {
  guarded([t] { core::game::start(t); });
}

void RunHarness::frame(bool t) {
  guarded([t] {
    platform::sleep_ms(5);
    core::game::gameloop(t);
  });
}

void RunHarness::frames_for(double ms, bool t) {
  // Time is checked only between frames, so the last frame may end past until.
  const double until = now_ms() + ms;
  while (now_ms() < until) frame(t);
}

void RunHarness::restore() {
  core::unload_modules();
  core::load_modules();
}

void RunHarness::begin_run() {
  core::game::reset();
  core::map::spawn_platform(0, 500, 0, 0, "cement");
}

void RunHarness::answer_game_overs(std::vector<int> keys) {
  // Restarting the rotation and the 50 ms spacing lets the first key of the new list go out on the
  // next game-over pump.
  answers_ = std::move(keys);
  next_answer_ = 0;
  answered_ms_.reset();
}

void RunHarness::on_pump() {
  if (deadline_ms_ && now_ms() > *deadline_ms_) {
    // The deadline is reset before the throw, so later pumps do not raise the same error again.
    deadline_ms_.reset();
    throw std::runtime_error("the run did not end within an hour of manual time");
  }
  // A loop that pumps without ever sleeping (a dialog) moves no clock when
  // pumps do not: it would wait for ever.
  if (clock.slept() != slept_seen_) {
    slept_seen_ = clock.slept();
    sleepless_pumps_ = 0;
  } else if (++sleepless_pumps_ > 100'000) {
    sleepless_pumps_ = 0;
    throw std::runtime_error("a loop pumped 100000 times without sleeping: a dialog waits for a key never pressed");
  }
  const bool game_over = core::player::gametimer.paused != 0 && !core::globals::paused;
  // answered_ms_ spaces the keys at least 50 ms apart, and the first answer goes out at once.
  if (!answers_.empty() && game_over && (!answered_ms_ || now_ms() - *answered_ms_ >= 50)) {
    answered_ms_ = now_ms();
    // The index wraps, so with {Enter, Escape} the fifth answer is Enter again.
    const int key = answers_[next_answer_++ % answers_.size()];
    // Handed out by this pump and the next.
    engine.window().at(clock.now(), {ScriptedWindow::key_down(key)});
    engine.window().at(clock.now(), {ScriptedWindow::key_up(key)});
  }
  // each_pump is skipped during a game over, leaving that stretch to the answers.
  if (each_pump && !game_over) each_pump();
  collect();
}

void RunHarness::collect() {
  if (sound_log_) {
    // started() returns only the lines appended since its last call, so each sound is taken once.
    for (auto& sound : sound_log_->started()) heard_.push_back({frame_ms_, std::move(sound)});
  }
  const auto& spoken = speech->spoken;
  // spoken_seen_ indexes the recorder's list, so only lines added since the last collect are
  // taken.
  for (; spoken_seen_ < spoken.size(); ++spoken_seen_) {
    said_.push_back({frame_ms_, spoken[spoken_seen_].text, spoken[spoken_seen_].interrupt});
  }
  // New items take the time set by the previous collect, so whatever the game does between two
  // pumps is stamped with the earlier pump's time.
  frame_ms_ = now_ms();
}

const std::vector<Heard>& RunHarness::heard() {
  // collect runs outside a pump here, so frame_ms_ is put back afterwards; the next pump still
  // stamps with the frame's start and not this reading time.
  const double frame = frame_ms_;
  collect();
  frame_ms_ = frame;
  return heard_;
}

const std::vector<Said>& RunHarness::said() {
  // heard() is called for its collect, which also brings said_ up to date.
  heard();
  return said_;
}

std::vector<Heard> RunHarness::heard(const std::string& name) {
  std::vector<Heard> out;
  for (const auto& h : heard()) {
    if (h.sound.name == name) out.push_back(h);
  }
  return out;
}

std::vector<std::string> RunHarness::names() {
  std::vector<std::string> out;
  for (const auto& h : heard()) out.push_back(h.sound.name);
  return out;
}

std::vector<std::string> RunHarness::texts() {
  std::vector<std::string> out;
  for (const auto& s : said()) out.push_back(s.text);
  return out;
}

void RunHarness::forget() {
  // Collecting first drops what was already played now, instead of letting it show up at the next
  // pump; spoken_seen_ keeps its place, so old speech is not taken again.
  heard();
  heard_.clear();
  said_.clear();
}

}  // namespace testsupport
