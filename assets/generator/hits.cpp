// What the player hears when something hits: each cause its own sound, so
// the cause of a death is heard before it is spoken.
#include <cmath>
#include <stdexcept>

#include "recipes.h"
#include "voices.h"

namespace sounds {

Sound hit(const Params& p, Rng& rng) {
  const std::string cause = p.text("cause");
  Buffer b = silence(0.1);
  if (cause == "boulder") {  // crushed under rolling rock
    mix(b, boom(80, 30, 1.1), 0, 1.2);
    Buffer grind = white(rng, 0.9);
    svf(grind, 350, 1.0, Mode::Low);
    attack_decay(grind, 0.01, 0.9);
    mix(b, grind, 0, 0.8);
    mix(b, crunch(rng, 0.5, 60, 600, 2500, 1.0), 0.01);
    mix(b, debris(rng, 1.2, 18), 0.1, 0.7);
  } else if (cause == "door") {  // face first into a heavy wooden door
    mix(b, wood(rng, 105, 0.35), 0, 1.0);
    mix(b, thud(160, 0.2, 0.8), 0);
    for (int i = 0; i < 3; ++i) mix(b, wood(rng, 140, 0.08), 0.12 + 0.07 * i, 0.3 / (i + 1));
  } else if (cause == "horse") {  // a hoof's kick, and the horse calls
    for (int i = 0; i < 2; ++i) {
      Buffer slap = impulse(rng, 0.02);
      svf(slap, 1800, 0.8, Mode::Band);
      mix(b, slap, i * 0.09, 1.0);
      mix(b, thud(190, 0.15, 0.9), i * 0.09);
    }
    mix(b, neigh(rng, 0.7, line(0, 520, 0.7, 380)), 0.25, 0.6);
  } else if (cause == "blade") {  // a blade cutting through
    mix(b, whoosh(rng, 0.25, 1500, 6000, 3), 0, 0.6);
    mix(b, clank(rng, 2100, 0.5), 0.18, 0.6);
    Buffer cut = white(rng, 0.4);
    svf(cut, line(0, 900, 0.4, 300), 3, Mode::Band);
    shape(cut, [](double t) { return (0.6 + 0.4 * std::sin(2 * kPi * 18 * t)) * std::exp(-6 * t); });
    mix(b, cut, 0.2, 0.9);
  } else if (cause == "glass") {  // running into a pane that shivers but holds
    mix(b, thud(140, 0.2, 1.0), 0);
    Buffer ring = resonate(impulse(rng, 0.002),
                           {{1930, 1.2, 1.0}, {3110, 0.9, 0.7}, {4720, 0.7, 0.5}, {6330, 0.5, 0.3}}, 1.2);
    normalise(ring, 0.6);
    shape(ring, [](double t) { return 0.7 + 0.3 * std::sin(2 * kPi * 7 * t); });
    mix(b, ring, 0.005);
  } else if (cause == "bomb") {  // caught in a blast
    mix(b, explosion(rng, 1.2), 0);
  } else if (cause == "fire1") {  // into the crackling fire
    mix(b, whoosh(rng, 0.6, 200, 2500, 1.2), 0, 0.9);
    mix(b, crunch(rng, 1.0, 90, 1800, 6000, 1.0), 0.2);
  } else if (cause == "fire2") {  // swallowed by the roaring blaze
    mix(b, whoosh(rng, 1.0, 120, 900, 0.8), 0, 1.0);
    mix(b, boom(90, 45, 0.8), 0, 0.6);
    mix(b, crunch(rng, 0.8, 30, 1500, 4000, 0.6), 0.3);
  } else if (cause == "fire3") {  // onto white-hot coals
    mix(b, whoosh(rng, 0.3, 400, 3000, 1.0), 0, 0.5);
    mix(b, sizzle(rng, 1.3), 0.05, 0.8);
  } else if (cause == "electric") {  // a shock
    Buffer z = zap(rng, 0.9);
    attack_decay(z, 0.003, 1.2);
    mix(b, z, 0);
    mix(b, crunch(rng, 0.9, 50, 3000, 8000, 1.2), 0);
  } else if (cause == "chasm1") {  // a long fall into the windy depth
    Buffer fall = osc(1.6, expo(0, 1400, 1.6, 180));
    shape(fall, line(0, 1.0, 1.6, 0.25));
    mix(b, fall, 0, 0.35);
    mix(b, whoosh(rng, 1.6, 800, 200, 1.5), 0, 0.5);
    mix(b, thud(70, 0.3, 0.25), 1.6);
  } else if (cause == "chasm2") {  // sucked down into the echoing dark
    Buffer fall = whoosh(rng, 1.4, 1200, 120, 4);
    mix(fall, osc(1.4, expo(0, 500, 1.4, 60), Wave::Triangle), 0, 0.4);
    mix(b, echo(fall, 0.3, 0.4, 3), 0, 0.8);
  } else if (cause == "lava") {  // into molten rock
    Buffer gloop = osc(0.5, expo(0, 220, 0.5, 55), Wave::Triangle);
    svf(gloop, 600, 2, Mode::Low);
    attack_decay(gloop, 0.01, 0.5);
    mix(b, gloop, 0, 1.0);
    mix(b, sizzle(rng, 1.5), 0.08, 0.7);
    mix(b, boom(60, 35, 0.8), 0, 0.6);
  } else {
    throw std::invalid_argument("unknown cause " + cause);
  }
  fade(b, 0.001, 0.05);
  return mono(b, 0.8);
}

}  // namespace sounds
