// Footsteps, landings and the push-off of a jump, per surface. Each surface
// has a character of its own that holds through all its sounds: cement a dry
// bright tap, dirt a soft crunch, metal a ringing plate, water a splash with
// bubbles, concrete a heavy boot in a large hall, the ledge a hollow knock
// with pebbles trickling into the hole.
#include <cmath>
#include <stdexcept>

#include "recipes.h"
#include "voices.h"

namespace sounds {
namespace {

// A bubble: a sine gliding up as it closes.
Buffer bubble(Rng& rng, double f, double length) {
  Buffer b = osc(length, expo(0, f, length, f * rng.uniform(1.5, 2.2)));
  attack_decay(b, 0.002, length);
  return b;
}

// The sound of one foot (or both, with more force) meeting the surface.
// force: 0.6 a push-off, 1 a step, 1.6 a landing, 2.6 a hard landing.
Buffer footfall(const std::string& surface, Rng& rng, double force) {
  const double f = force;
  Buffer out = silence(0.05);
  if (surface == "cement") {
    Buffer tap = impulse(rng, 0.012 + 0.01 * f);
    svf(tap, rng.uniform(2300, 2900), 1.3, Mode::Band);
    attack_decay(tap, 0.001, 0.03 + 0.02 * f);
    mix(out, tap, 0, 1.0);
    Buffer grit = white(rng, 0.05 + 0.03 * f);
    svf(grit, 5000, 0.8, Mode::High);
    attack_decay(grit, 0.004, 0.05 + 0.03 * f);
    mix(out, grit, 0.004, 0.25);
    mix(out, thud(rng.uniform(105, 125), 0.05 + 0.04 * f, 0.35 * f), 0);
    Buffer toe = impulse(rng, 0.008);
    svf(toe, rng.uniform(3000, 3600), 1.5, Mode::Band);
    mix(out, toe, rng.uniform(0.055, 0.085), 0.45);
  } else if (surface == "dirt") {
    Buffer body = white(rng, 0.12 + 0.06 * f);
    svf(body, rng.uniform(550, 800), 0.7, Mode::Low);
    attack_decay(body, 0.006, 0.09 + 0.05 * f);
    mix(out, body, 0, 1.2);
    mix(out, crunch(rng, 0.09 + 0.05 * f, static_cast<int>(18 * f), 1400, 3200, 0.9), 0.003);
    mix(out, thud(rng.uniform(65, 80), 0.08 + 0.05 * f, 0.45 * f), 0);
    mix(out, crunch(rng, 0.06, 8, 1600, 3000, 0.5), rng.uniform(0.09, 0.12));
  } else if (surface == "metal") {
    Buffer hit = impulse(rng, 0.004, 0.8);
    const double s = rng.uniform(0.97, 1.03);
    Buffer ring = resonate(hit, {{420 * s, 0.35 + 0.1 * f, 1.0},
                                 {1137 * s, 0.3 + 0.1 * f, 0.8},
                                 {2214 * s, 0.25, 0.6},
                                 {3468 * s, 0.2, 0.45},
                                 {5021 * s, 0.12, 0.3}},
                           0.3 + 0.2 * f);
    normalise(ring, 0.8);
    mix(out, ring, 0);
    Buffer clank = impulse(rng, 0.015);
    svf(clank, 4000, 0.7, Mode::High);
    mix(out, clank, 0, 0.35);
    mix(out, thud(rng.uniform(90, 110), 0.05 + 0.03 * f, 0.3 * f), 0);
    Buffer toe = resonate(impulse(rng, 0.003, 0.7), {{1137 * s, 0.15, 1.0}, {2214 * s, 0.12, 0.7}}, 0.15);
    normalise(toe, 0.35);
    mix(out, toe, rng.uniform(0.06, 0.09));
  } else if (surface == "water") {
    const double len = 0.18 + 0.08 * f;
    Buffer splash = white(rng, len);
    svf(splash, expo(0, 700, len, rng.uniform(2400, 3200)), 1.2, Mode::Band);
    attack_decay(splash, 0.01, len);
    mix(out, splash, 0, 1.1);
    const int bubbles = static_cast<int>(3 + 3 * f);
    for (int i = 0; i < bubbles; ++i)
      mix(out, bubble(rng, rng.uniform(350, 1000), rng.uniform(0.02, 0.05)), rng.uniform(0.01, len), 0.4);
    Buffer slosh = white(rng, len + 0.1);
    svf(slosh, 380, 0.9, Mode::Low);
    attack_decay(slosh, 0.03, len + 0.1);
    mix(out, slosh, 0.02, 0.9);
  } else if (surface == "concrete14") {
    Buffer dry = thud(rng.uniform(80, 95), 0.07 + 0.05 * f, 0.8 * std::min(f, 1.8));
    Buffer click = impulse(rng, 0.02 + 0.01 * f);
    svf(click, rng.uniform(1300, 1700), 0.9, Mode::Band);
    attack_decay(click, 0.001, 0.04 + 0.02 * f);
    mix(dry, click, 0, 0.9);
    Buffer heel = impulse(rng, 0.01);
    svf(heel, 1100, 1.0, Mode::Band);
    mix(dry, heel, rng.uniform(0.07, 0.1), 0.4);
    out = reverb(dry, 0.75, 0.7, 0.45, 0.3 + 0.1 * f);
  } else if (surface == "ledge") {
    Buffer knock = impulse(rng, 0.006, 0.6);
    Buffer wood = resonate(knock, {{rng.uniform(175, 195), 0.16, 1.0}, {rng.uniform(410, 440), 0.1, 0.7}, {980, 0.06, 0.4}},
                           0.2);
    normalise(wood, 0.7);
    mix(out, wood, 0);
    mix(out, crunch(rng, 0.05, 10, 1800, 3500, 0.5), 0);
    // Pebbles rolling off the edge, fainter and lower as they fall away.
    Buffer fall = silence(0.6);
    const int pebbles = static_cast<int>(4 + 2 * f);
    for (int i = 0; i < pebbles; ++i) {
      const double at = rng.uniform(0.1, 0.45);
      Buffer p = resonate(impulse(rng, 0.001), {{rng.uniform(2500, 4200) * (1 - at), 0.03, 1.0}}, 0.05);
      normalise(p, 0.3 * (1 - at));
      mix(fall, p, at);
    }
    mix(out, echo(fall, 0.11, 0.45, 3), 0);
  } else {
    throw std::invalid_argument("unknown surface " + surface);
  }
  fade(out, 0.0005, 0.01);
  return out;
}

}  // namespace

Sound step(const Params& p, Rng& rng) {
  Buffer b = footfall(p.text("surface"), rng, rng.uniform(0.85, 1.15));
  return mono(b, rng.uniform(0.5, 0.6));
}

Sound land(const Params& p, Rng& rng) {
  const std::string surface = p.text("surface");
  const bool hard = p.integer("hard", 0) == 1;
  const double force = hard ? 2.6 : 1.6;
  // Both feet, the second a moment later.
  Buffer b = footfall(surface, rng, force);
  mix(b, footfall(surface, rng, force * 0.8), rng.uniform(0.02, 0.035), 0.8);
  if (hard) {
    // The body coming down hard: a deep boom and a short knock of the knees.
    Buffer boom = osc(0.45, expo(0, 90, 0.3, 38));
    attack_decay(boom, 0.003, 0.45);
    mix(b, boom, 0, 1.4);
    Buffer slap = white(rng, 0.06);
    svf(slap, 900, 0.8, Mode::Band);
    attack_decay(slap, 0.001, 0.06);
    mix(b, slap, 0.01, 0.6);
  }
  return mono(b, hard ? 0.8 : 0.65);
}

Sound push(const Params& p, Rng& rng) {
  const std::string surface = p.text("surface");
  Buffer b = footfall(surface, rng, 0.6);
  // The foot scraping off: the surface's colour rising away.
  Buffer scrape = white(rng, 0.16);
  const double lo = surface == "dirt" ? 500 : surface == "water" ? 900 : surface == "concrete14" ? 900 : 1500;
  svf(scrape, expo(0, lo, 0.16, lo * rng.uniform(2.2, 3.0)), 1.5, Mode::Band);
  attack_decay(scrape, 0.03, 0.14);
  mix(b, scrape, 0.01, 0.7);
  return mono(b, 0.5);
}

}  // namespace sounds
