// The headless harness of the game's tests: a manual clock whose sleep
// advances it, every pump moving it one step more (so loops that pump without
// sleeping still end); the bounds-answering random source, with item ids
// (111..9999, which the game keeps unique among live items) counting up; the engine on the
// scripted window with keys on a timeline in manual milliseconds; the silent
// device 0 with the sound log; recording speech; a temporary HOME; a small
// sound pack of short generated clips; and every game module loaded, which
// restore() puts back at its load values.
//
// What was heard and said is stamped with the time (ms since the harness
// began) of the frame that played or spoke it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/env_scope.h"
#include "support/headless_engine.h"
#include "support/manual_clock.h"
#include "support/recording_speech.h"
#include "support/scripted_random.h"
#include "support/sound_log.h"
#include "support/temp_folder.h"

namespace testsupport {

struct Heard {
  double at_ms;
  StartedSound sound;
};

struct Said {
  double at_ms;
  std::string text;
  bool interrupt;
};

// A quiet tone of that length as a WAV file.
std::string tone(double seconds);

class RunHarness {
 public:
  struct Options {
    // Pack entries beside the default ones: name and seconds of tone.
    std::vector<std::pair<std::string, double>> sounds = {};
    // Read the sound log (off for the benchmark: one file write per sound).
    bool log_sounds = true;
    // How far each pump moves the clock.
    double pump_step_ms = 1;
  };

  RunHarness() : RunHarness(Options{}) {}
  explicit RunHarness(Options options);
  ~RunHarness();
  RunHarness(const RunHarness&) = delete;
  RunHarness& operator=(const RunHarness&) = delete;

  // Milliseconds since the harness began, to the microsecond.
  double now_ms() const;

  // The key timeline, in ms since the harness began: each entry is handed
  // out by the first pump at or after its time, one entry per pump.
  void down(double at_ms, int key);
  void up(double at_ms, int key);
  // Down at at_ms, up at the next pump.
  void press(double at_ms, int key);
  void hold(double from_ms, double to_ms, int key);

  // Runs core::game::start(t). A run still going an hour of manual time from
  // now is stopped there with an error (the test fails).
  void play(bool t = false);
  // What the run loop does once: a 5 ms sleep, then one frame. A frame still
  // going an hour of manual time later (a dialog waiting for a key the test
  // never presses) is stopped the same way.
  void frame(bool t = false);
  // Frames until `ms` more have passed.
  void frames_for(double ms, bool t = false);

  // While a game over is under way (the run's game timer stands while the
  // run is not paused), the next of these keys is pressed every 50 ms of
  // manual time, going round: {Enter, Escape} closes every dialog and
  // declines every question. An empty list stops the answering. (A game
  // over at a game timer reading of 0 leaves the timer running: let time
  // pass in the run first.)
  void answer_game_overs(std::vector<int> keys);

  // Called by every pump while no game over is under way (the frame's own
  // pump comes first in a frame, outside every pass): a test's hand in a run.
  std::function<void()> each_pump;

  // Every game module unloaded and loaded again: all back at its load values.
  void restore();
  // For tests that drive frames themselves: the run's reset and a floor of
  // cement from square 0 to 500, without countdown or ambience.
  void begin_run();

  // Everything heard and said so far.
  const std::vector<Heard>& heard();
  const std::vector<Said>& said();
  // The sounds heard with that name, the names heard, the texts said, in order.
  std::vector<Heard> heard(const std::string& name);
  std::vector<std::string> names();
  std::vector<std::string> texts();
  // Forgets what was heard and said so far.
  void forget();

  // A start far below the epoch's seconds keeps 5 ms steps exact enough
  // for hours of frames.
  ManualClock clock{1 << 20};
  HeadlessEngine engine;
  RecordingSpeechScope speech;
  TempFolder home;
  EnvScope home_env{"HOME", home.path()};
  ScriptedRandom random;

 private:
  // Every pump: the watchdogs, the game-over answers, then collect().
  void on_pump();
  // Takes in what was played and spoken since the last pump.
  void collect();
  // Runs f with the hour-long deadline set (unless one is set already).
  template <class F>
  void guarded(F f);

  double start_s_;
  std::optional<SoundLogScope> sound_log_;
  std::vector<Heard> heard_;
  std::vector<Said> said_;
  std::size_t spoken_seen_ = 0;
  double frame_ms_ = 0;  // when the frame now running began
  std::optional<double> deadline_ms_;
  double slept_seen_ = 0;  // the clock's sleep total at the last pump
  int sleepless_pumps_ = 0;
  std::vector<int> answers_;
  std::size_t next_answer_ = 0;
  std::optional<double> answered_ms_;
};

}  // namespace testsupport
