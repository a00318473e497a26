#include "support/run_harness.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "core/game.h"
#include "core/map.h"
#include "core/modules.h"
#include "dazuz/dazuz.h"
#include "platform/bass/sound_file.h"
#include "platform/clock.h"
#include "platform/system.h"
#include "speech/auto_.h"
#include "tools/dlgs.h"
#include "tools/key_hold.h"
#include "tools/menu.h"

namespace testsupport {

namespace {

using Frame = ScriptedWindow::Frame;

// The sounds of a run, each a short clip.
std::vector<std::pair<std::string, double>> default_sounds() {
  std::vector<std::pair<std::string, double>> sounds = {
      {"count.ogg", 0.05},    {"go.ogg", 0.02},          {"dlg.ogg", 0.01},       {"dlgstart.ogg", 0.01},
      {"dlgend.ogg", 0.01},   {"fall.ogg", 0.02},        {"jump.ogg", 0.02},      {"duck.ogg", 0.02},
      {"stand.ogg", 0.02},    {"untrapped.ogg", 0.02},   {"turn.ogg", 0.02},      {"pause.ogg", 0.02},
      {"unpause.ogg", 0.02},  {"levelup.ogg", 0.02},     {"neutralize.ogg", 0.02}, {"neutralizeuse.ogg", 0.02},
      {"extralife.ogg", 0.02}, {"warp.ogg", 0.02},       {"defuse.ogg", 0.02},    {"sonar.ogg", 0.02},
      {"sonarhazard.ogg", 0.02}};
  for (int n = 1; n <= 3; ++n) sounds.emplace_back("flip" + std::to_string(n) + ".ogg", 0.02);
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
  return sounds;
}

}  // namespace

std::string tone(double seconds) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 8000), 100);
  return platform::bass::encode_sound_file(samples, 1, 8000, platform::bass::SoundFileFormat::Wav16);
}

RunHarness::RunHarness(Options options) : start_s_(clock.now()) {
  if (options.log_sounds) sound_log_.emplace(home / "sounds.log");
  auto pack = std::make_shared<dazuz::ResourceFile>("test key");
  auto sounds = default_sounds();
  sounds.insert(sounds.end(), options.sounds.begin(), options.sounds.end());
  for (const auto& [name, seconds] : sounds) pack->add_memory(name, tone(seconds), 1, 1);
  dazuz::set_global_resource_file(pack);
  engine.window().advance_on_pump(&clock, options.pump_step_ms / 1000.0);
  engine.window().on_pump = [this] { collect(); };
  // The engine takes its first keyboard snapshot: key presses count from here.
  engine.window().add_frame({ScriptedWindow::other(dazuz::WINDOWEVENT)});
  dazuz::process_events();
  core::load_modules();
}

RunHarness::~RunHarness() {
  engine.window().on_pump = nullptr;
  core::unload_modules();
  tools::dlgs::reset();
  tools::menu::reset_menu_pool();
  tools::key_hold::reset_key_holds();
  speech::auto_::reset_voice();
  dazuz::reset_global_resource_file();
  platform::reset_platform_name();
}

// To the microsecond: the clock's seconds carry rounding errors far below it.
double RunHarness::now_ms() const { return std::round((clock.now() - start_s_) * 1e6) / 1000.0; }

void RunHarness::down(double at_ms, int key) {
  engine.window().at(start_s_ + at_ms / 1000.0, {ScriptedWindow::key_down(key)});
}

void RunHarness::up(double at_ms, int key) {
  engine.window().at(start_s_ + at_ms / 1000.0, {ScriptedWindow::key_up(key)});
}

void RunHarness::press(double at_ms, int key) {
  down(at_ms, key);
  up(at_ms, key);
}

void RunHarness::hold(double from_ms, double to_ms, int key) {
  down(from_ms, key);
  up(to_ms, key);
}

void RunHarness::play(bool t) {
  deadline_ms_ = now_ms() + 3'600'000;
  // Cleared however the run ends.
  struct Done {
    std::optional<double>& deadline;
    ~Done() { deadline.reset(); }
  } done{deadline_ms_};
  core::game::start(t);
}

void RunHarness::frame(bool t) {
  platform::sleep_ms(5);
  core::game::gameloop(t);
}

void RunHarness::frames_for(double ms, bool t) {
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

void RunHarness::collect() {
  if (deadline_ms_ && now_ms() > *deadline_ms_) {
    deadline_ms_.reset();
    throw std::runtime_error("the run did not end within an hour of manual time");
  }
  if (sound_log_) {
    for (auto& sound : sound_log_->started()) heard_.push_back({frame_ms_, std::move(sound)});
  }
  const auto& spoken = speech->spoken;
  for (; spoken_seen_ < spoken.size(); ++spoken_seen_) {
    said_.push_back({frame_ms_, spoken[spoken_seen_].text, spoken[spoken_seen_].interrupt});
  }
  frame_ms_ = now_ms();
}

const std::vector<Heard>& RunHarness::heard() {
  const double frame = frame_ms_;
  collect();
  frame_ms_ = frame;
  return heard_;
}

const std::vector<Said>& RunHarness::said() {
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
  heard();
  heard_.clear();
  said_.clear();
}

}  // namespace testsupport
