// The engine's millisecond stopwatch on the wall clock (read through the
// process-wide clock hook). The frozen reading doubles as the paused flag:
// 0 means running.
#pragma once

namespace dazuz::utils::timer {

class Timer {
 public:
  // Running, reading 0 from now on.
  Timer();
  // A timer made without reading the clock (constant-initialised, for
  // module state): it counts from the clock's epoch until restart().
  struct unstarted_t {};
  static constexpr unstarted_t unstarted{};
  explicit constexpr Timer(unstarted_t) : inittime(0), paused(0) {}

  // Clock value (seconds) at which a running timer reads 0.
  double inittime;
  // The frozen reading (ms) while paused; 0 while running.
  long long paused;

  // Milliseconds: the frozen reading while paused, else the time since inittime.
  long long elapsed() const;
  // Running: the reading continues from amount. Paused: frozen at amount
  // (0 makes it run again, measured from the start point it kept).
  void elapsed(long long amount);
  void restart();
  // Freezes the current reading (measured from inittime, also when already
  // paused); a reading of 0 leaves the timer running.
  void pause();
  // Continues from the frozen reading; on a running timer, starts again from 0.
  void resume();

  // Seconds to whole milliseconds, halves to the even neighbour.
  static long long _ms(double t);
};

}  // namespace dazuz::utils::timer
