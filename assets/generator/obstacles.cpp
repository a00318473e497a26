// The obstacles' own sounds: the horse, blades, bombs, boulders, the laser
// and glass walls, doors and their gates, pass points and the storm warning.
// Loops (boulder, laser, doors, gates) are built from whole periods.
#include <cmath>
#include <stdexcept>

#include "recipes.h"
#include "voices.h"

namespace sounds {
namespace {

// A hoof on hard ground: a hollow two-part clop.
Buffer clop(Rng& rng, double f) {
  Buffer b = wood(rng, f, 0.06);
  mix(b, wood(rng, f * 1.35, 0.05), rng.uniform(0.05, 0.07), 0.7);
  mix(b, crunch(rng, 0.05, 6, 1500, 3500, 0.4), 0);
  return b;
}

// A snort: two puffs of breath through the nostrils.
Buffer snort(Rng& rng) {
  Buffer b = silence(0.1);
  for (int i = 0; i < 2; ++i) {
    const double len = i == 0 ? 0.12 : 0.3;
    Buffer puff = white(rng, len);
    svf(puff, rng.uniform(500, 700), 3, Mode::Band);
    Buffer flutter = osc(len, constant(rng.uniform(28, 40)), Wave::Square);
    for (std::size_t k = 0; k < puff.size(); ++k) puff[k] *= 0.6f + 0.4f * flutter[k];
    shape(puff, [len](double t) { return std::sin(kPi * t / len); });
    mix(b, puff, i * 0.2);
  }
  return b;
}

Buffer loop_of(double length, const std::function<void(Buffer&)>& fill) {
  Buffer b = silence(length);
  fill(b);
  return b;
}

}  // namespace

Sound horse(const Params& p, Rng& rng) {
  const std::string part = p.text("part");
  Buffer b = silence(0.05);
  if (part == "step") {
    b = clop(rng, rng.uniform(430, 560));
  } else if (part == "noise") {
    switch (p.integer("variant", 1)) {
      case 1: b = snort(rng); break;
      case 2: b = neigh(rng, 1.1, [](double t) { return t < 0.3 ? 600 + 700 * t : 810 - 330 * (t - 0.3); }); break;
      default: {  // a low nicker: short pulses of voice
        b = neigh(rng, 0.6, line(0, 230, 0.6, 200));
        shape(b, [](double t) { return 0.5 + 0.5 * std::sin(2 * kPi * 9 * t); });
      }
    }
  } else if (part == "death") {
    b = neigh(rng, 1.4, expo(0, 700, 1.4, 160));
    mix(b, boom(90, 40, 0.5), 1.2, 1.0);
    mix(b, crunch(rng, 0.3, 25, 600, 2000, 0.8), 1.2);
  } else {
    throw std::invalid_argument("unknown horse part " + part);
  }
  fade(b, 0.001, 0.03);
  return mono(b, 0.7);
}

Sound obstacle(const Params& p, Rng& rng) {
  const std::string what = p.text("what");
  const int n = p.integer("variant", 1);
  Buffer b = silence(0.05);
  bool loop = false;
  double level = 0.7;
  if (what == "passpoint") {  // a bright two-note marker
    mix(b, chime(midi(84), 0.35, 0.3), 0);
    mix(b, chime(midi(91), 0.45, 0.3), 0.07);
  } else if (what == "blade") {  // a heavy blade swinging through the air
    mix(b, whoosh(rng, 0.35, 300, 2600, 2.5), 0, 1.0);
    mix(b, clank(rng, 2900, 0.3), 0.16, 0.15);
  } else if (what == "bombfall") {  // the whistle of a falling bomb
    level = 0.45;  // a pure whistle sounds louder than its peak says
    Buffer w = osc(2.0, [](double t) { return 1600 * std::pow(0.25, t / 2.0) * (1 + 0.01 * std::sin(2 * kPi * 6 * t)); });
    shape(w, line(0, 0.3, 1.8, 1.0));
    fade(w, 0.05, 0.05);
    mix(b, w, 0, 1.0);
    mix(b, whoosh(rng, 2.0, 2000, 600, 1.0), 0, 0.2);
  } else if (what == "bombexplode") {
    b = explosion(rng, 2.2);
    level = 0.85;
  } else if (what == "body") {  // a blast's blow to the body
    mix(b, thud(rng.uniform(75, 110), 0.25, 1.0), 0);
    Buffer smack = white(rng, 0.08);
    svf(smack, rng.uniform(600, 1100), 1.0, Mode::Band);
    attack_decay(smack, 0.001, 0.08);
    mix(b, smack, 0, 0.9);
    mix(b, debris(rng, 0.4, 4 + n * 2), 0.02, 0.4);
  } else if (what == "boulder_loop") {  // a boulder rolling: rumble, a bump each turn, gravel
    loop = true;
    b = loop_of(2.0, [&](Buffer& l) {
      Buffer r = noise_loop(rng, 2.0, [](Buffer& x) { svf(x, 140, 1.0, Mode::Low); });
      normalise(r, 1.0);
      mix(l, r, 0, 0.7);
      for (int i = 0; i < 5; ++i) mix_wrapped(l, thud(rng.uniform(55, 70), 0.2, 0.8), i * 0.4);
      for (int i = 0; i < 30; ++i) mix_wrapped(l, crunch(rng, 0.05, 3, 800, 2500, 0.6), rng.uniform(0, 2.0));
    });
  } else if (what == "boulder_die") {  // the boulder bursting into rubble
    Buffer crack = impulse(rng, 0.05);
    svf(crack, 1200, 0.6, Mode::Band);
    mix(b, crack, 0, 1.0);
    mix(b, boom(110, 50, 0.5), 0, 0.8);
    mix(b, debris(rng, 1.3, 40), 0.03, 1.0);
  } else if (what == "laserfire") {  // the shot leaving: a falling zap
    Buffer z = fm(0.25, expo(0, 2600, 0.25, 260), 1.5, line(0, 4, 0.25, 0.5));
    attack_decay(z, 0.002, 0.3);
    mix(b, z, 0);
  } else if (what == "laser_loop") {  // the shot in flight: a pulsing hum
    loop = true;
    level = 0.45;
    b = loop_of(1.0, [](Buffer& l) {
      Buffer tone = fm(1.0, constant(660), 0.5, constant(1.2));  // 660 and 330 Hz: whole periods in a second
      // The loop starts and ends in a trough of the pulse, where the join is quietest.
      shape(tone, [](double t) { return 0.65 - 0.35 * std::cos(2 * kPi * 12 * t); });
      mix(l, tone);
    });
  } else if (what == "glasssmash") {  // a glass wall bursting
    Buffer crack = impulse(rng, 0.015);
    svf(crack, 3500, 0.7, Mode::High);
    mix(b, crack, 0, 1.0);
    mix(b, thud(120, 0.15, 0.5), 0);
    mix(b, shards(rng, 1.2 + 0.2 * n, 35 + 10 * n), 0.01, 1.0);
  } else if (what == "door") {  // a locked door in the way
    loop = true;
    if (n == 1) {  // rattling in its frame
      b = loop_of(2.4, [&](Buffer& l) {
        const double times[] = {0.0, 0.11, 0.19, 1.2, 1.28};
        for (double t : times) mix_wrapped(l, wood(rng, rng.uniform(150, 175), 0.12), t, rng.uniform(0.5, 0.9));
        Buffer draught = noise_loop(rng, 2.4, [](Buffer& x) { svf(x, 700, 4, Mode::Band); });
        normalise(draught, 1.0);
        mix(l, draught, 0, 0.12);
      });
    } else {  // a creaking hinge swaying
      b = loop_of(3.0, [&](Buffer& l) {
        for (int k = 0; k < 2; ++k) {
          const double len = 1.0;
          Buffer creak = silence(len);
          double t = 0;
          while (t < len) {
            Buffer tick = resonate(impulse(rng, 0.0008), {{620, 0.03, 1.0}, {1460, 0.02, 0.6}}, 0.03);
            mix(creak, tick, t, std::sin(kPi * t / len));
            t += 1.0 / (40 + 50 * std::sin(kPi * t / len) + (k ? 15 : 0));
          }
          normalise(creak, 1.0);
          mix_wrapped(l, creak, k * 1.5 + 0.1);
        }
      });
    }
  } else if (what == "gate") {  // the switch that opens a door: a beacon
    loop = true;
    if (n == 1) {  // a low two-tone pulse
      b = loop_of(1.0, [](Buffer& l) {
        mix(l, note(330, 0.18, Wave::Triangle, 0.01, 0.2), 0);
        mix(l, note(440, 0.18, Wave::Triangle, 0.01, 0.2), 0.5);
      });
    } else {  // a ticking mechanism with a chime on each turn
      b = loop_of(1.2, [&](Buffer& l) {
        for (int i = 0; i < 6; ++i) mix_wrapped(l, clank(rng, 3200, 0.03), i * 0.2, 0.3);
        mix_wrapped(l, chime(midi(79), 0.9, 0.4), 0, 0.6);
      });
    }
  } else if (what == "gateopen") {  // the door swinging open: unlatch, creak, stop
    mix(b, clank(rng, 900 + 150 * n, 0.1), 0);
    Buffer creak = silence(0.9);
    double t = 0;
    const double base = 300 + 90 * n;
    while (t < 0.8) {
      Buffer tick = resonate(impulse(rng, 0.0008), {{base * 2, 0.025, 1.0}, {base * 4.7, 0.02, 0.5}}, 0.03);
      mix(creak, tick, t, std::sin(kPi * t / 0.8));
      t += 1.0 / (base * 0.2 + 60 * t);
    }
    normalise(creak, 0.7);
    mix(b, creak, 0.1);
    mix(b, wood(rng, 120, 0.2), 0.95, 0.6);
  } else if (what == "success") {  // a bright rising arpeggio
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) mix(b, note(midi(notes[i]), 0.5, Wave::Square, 0.005, 0.45), i * 0.08, 0.5);
  } else if (what == "doorcheck") {  // pulling the gate's lever
    mix(b, clank(rng, 700, 0.08), 0, 0.8);
    mix(b, whoosh(rng, 0.12, 600, 1500, 2), 0.02, 0.3);
    mix(b, clank(rng, 1100, 0.12), 0.14, 1.0);
  } else if (what == "warning") {  // an alarm: three two-tone pulses
    for (int i = 0; i < 3; ++i) {
      mix(b, note(880, 0.15, Wave::Square, 0.005, 0.3), i * 0.34, 0.6);
      mix(b, note(660, 0.15, Wave::Square, 0.005, 0.3), i * 0.34 + 0.16, 0.6);
    }
  } else {
    throw std::invalid_argument("unknown obstacle sound " + what);
  }
  if (!loop) fade(b, 0.001, 0.03);
  return mono(b, level, loop);
}

}  // namespace sounds
