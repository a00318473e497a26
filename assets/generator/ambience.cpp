// Ambience beds of the track's areas and the loops of the hazard holes. All
// are loops: beds of noise are closed with a crossfade, and every event (a
// call, a drip, a crackle) is written around the loop, so nothing is cut at
// the join.
#include <cmath>
#include <stdexcept>

#include "recipes.h"

namespace sounds {
namespace {

// A slow swell that repeats `cycles` times over `length` seconds, between lo and 1.
Curve swell(double length, double cycles, double lo, double phase = 0) {
  return [=](double t) { return lo + (1 - lo) * (0.5 + 0.5 * std::sin(2 * kPi * (cycles * t / length + phase))); };
}

// Wind: low noise that rises and falls.
Buffer wind(Rng& rng, double length, double cutoff, double cycles) {
  Buffer b = noise_loop(rng, length, [&](Buffer& n) {
    svf(n, cutoff, 0.7, Mode::Low);
    svf(n, 60, 0.7, Mode::High);
  });
  shape(b, swell(length, cycles, 0.35, rng.uniform()));
  normalise(b, 1.0);
  return b;
}

// A song bird's phrase: a few quick whistled notes gliding in pitch.
Buffer warble(Rng& rng, double base) {
  Buffer phrase = silence(0.05);
  const int notes = rng.range(3, 6);
  double at = 0;
  for (int i = 0; i < notes; ++i) {
    const double len = rng.uniform(0.04, 0.09);
    const double f0 = base * rng.uniform(0.8, 1.25);
    const double f1 = f0 * rng.uniform(0.7, 1.4);
    Buffer n = fm(len, line(0, f0, len, f1), 0.5, constant(0.3));
    shape(n, [len](double t) { return std::sin(kPi * t / len); });
    mix(phrase, n, at, rng.uniform(0.5, 1.0));
    at += len + rng.uniform(0.01, 0.05);
  }
  return phrase;
}

// A trill: one short note repeated fast, drifting down.
Buffer trill(Rng& rng, double base) {
  Buffer b = silence(0.05);
  const int notes = rng.range(10, 22);
  const double rate = rng.uniform(14, 22);
  for (int i = 0; i < notes; ++i) {
    const double f = base * (1 - 0.012 * i);
    Buffer n = osc(0.03, line(0, f * 1.15, 0.03, f));
    shape(n, [](double t) { return std::sin(kPi * t / 0.03); });
    mix(b, n, i / rate, 0.7 + 0.3 * std::sin(i * 0.7));
  }
  return b;
}

// A sparrow's tweet: a quick rising sweep.
Buffer tweet(Rng& rng) {
  const double len = rng.uniform(0.03, 0.05);
  Buffer b = osc(len, expo(0, rng.uniform(1800, 2400), len, rng.uniform(4200, 5200)));
  shape(b, [len](double t) { return std::sin(kPi * t / len); });
  return b;
}

// A dove's coo: two soft low hoots.
Buffer coo(Rng& rng) {
  Buffer b = silence(0.1);
  const double f = rng.uniform(480, 560);
  for (int i = 0; i < 2; ++i) {
    const double len = i == 0 ? 0.25 : 0.45;
    Buffer h = osc(len, line(0, f * 1.05, len, f * 0.92), Wave::Triangle);
    svf(h, 1200, 0.7, Mode::Low);
    shape(h, [len](double t) { return std::sin(kPi * t / len); });
    mix(b, h, i * 0.35);
  }
  return b;
}

// A cricket: three quick pulses of a high tone.
Buffer cricket(double f) {
  Buffer b = silence(0.1);
  for (int i = 0; i < 3; ++i) {
    Buffer p = osc(0.018, constant(f));
    shape(p, [](double t) { return std::sin(kPi * t / 0.018); });
    mix(b, p, i * 0.032);
  }
  return b;
}

// A drop falling into still water, with a plink that rises.
Buffer drip(Rng& rng, double f) {
  Buffer b = osc(0.08, expo(0, f, 0.06, f * 1.9));
  attack_decay(b, 0.001, 0.08);
  return b;
}

void scatter(Buffer& loop, Rng& rng, int count, const std::function<Buffer(Rng&)>& make, double lo, double hi) {
  for (int i = 0; i < count; ++i) mix_wrapped(loop, make(rng), rng.uniform(0, seconds(loop.size())), rng.uniform(lo, hi));
}

}  // namespace

Sound ambience(const Params& p, Rng& rng) {
  const std::string place = p.text("place");
  const double length = 16.0;
  Buffer bed = silence(length);
  if (place == "meadow") {  // birds.ogg: larks over a breeze
    mix(bed, wind(rng, length, 500, 2), 0, 0.3);
    scatter(bed, rng, 11, [](Rng& r) { return warble(r, r.uniform(2600, 3800)); }, 0.25, 0.6);
  } else if (place == "thicket") {  // birds2.ogg: trilling birds and rustling leaves
    mix(bed, wind(rng, length, 1800, 3), 0, 0.12);
    Buffer leaves = noise_loop(rng, length, [](Buffer& n) { svf(n, 3500, 0.6, Mode::High); });
    shape(leaves, swell(length, 5, 0.1));
    mix(bed, leaves, 0, 0.05);
    scatter(bed, rng, 7, [](Rng& r) { return trill(r, r.uniform(3000, 4200)); }, 0.3, 0.6);
    scatter(bed, rng, 4, [](Rng& r) { return warble(r, r.uniform(1800, 2400)); }, 0.15, 0.3);
  } else if (place == "yard") {  // birds3.ogg: sparrows and a dove
    mix(bed, wind(rng, length, 350, 1), 0, 0.25);
    scatter(bed, rng, 14, [](Rng& r) {
      Buffer b = tweet(r);
      mix(b, tweet(r), r.uniform(0.08, 0.14));
      return b;
    }, 0.2, 0.5);
    scatter(bed, rng, 2, [](Rng& r) { return coo(r); }, 0.35, 0.45);
  } else if (place == "cave") {  // cavenight.ogg: crickets, drips in a cave, a deep drone
    Buffer drone = noise_loop(rng, length, [](Buffer& n) { svf(n, 90, 1.5, Mode::Low); });
    normalise(drone, 1.0);
    mix(bed, drone, 0, 0.3);
    for (double f : {4600.0, 5200.0}) {
      const double every = rng.uniform(0.55, 0.75);
      for (double t = rng.uniform(0, 0.3); t < length; t += every * rng.uniform(0.95, 1.05))
        mix_wrapped(bed, cricket(f), t, 0.12);
    }
    Buffer drips = silence(length);
    scatter(drips, rng, 9, [](Rng& r) { return drip(r, r.uniform(900, 1800)); }, 0.3, 0.6);
    mix(bed, through_loop(drips, [](Buffer& b) { b = reverb(b, 0.95, 0.2, 0.8, 0); }), 0, 1.0);
  } else if (place == "lake") {  // lake.ogg: waves lapping at the shore
    Buffer lap = noise_loop(rng, length, [](Buffer& n) {
      svf(n, 600, 0.8, Mode::Low);
      svf(n, 80, 0.7, Mode::High);
    });
    // Waves arrive every two seconds or so, each a swell with a soft break.
    shape(lap, [length](double t) {
      const double w = std::fmod(t, length / 7) / (length / 7);
      return 0.25 + 0.75 * std::pow(std::sin(kPi * w), 3);
    });
    normalise(lap, 1.0);
    mix(bed, lap, 0, 0.6);
    Buffer ripple = noise_loop(rng, length, [](Buffer& n) { svf(n, 2200, 1.2, Mode::Band); });
    shape(ripple, [length](double t) {
      const double w = std::fmod(t + 0.4, length / 7) / (length / 7);
      return std::pow(std::max(0.0, std::sin(kPi * w)), 6);
    });
    normalise(ripple, 1.0);
    mix(bed, ripple, 0, 0.12);
    scatter(bed, rng, 10, [](Rng& r) { return drip(r, r.uniform(500, 900)); }, 0.05, 0.12);
  } else {
    throw std::invalid_argument("unknown place " + place);
  }
  return mono(bed, 0.45, true);
}

namespace {

// One crackle of a fire: a sharp grain of bright noise.
Buffer crackle(Rng& rng) {
  Buffer b = impulse(rng, rng.uniform(0.002, 0.008));
  svf(b, rng.uniform(1800, 6000), 1.5, Mode::Band);
  return b;
}

// A thick bubble of molten rock bursting.
Buffer blub(Rng& rng) {
  const double len = rng.uniform(0.12, 0.25);
  Buffer b = osc(len, expo(0, rng.uniform(60, 90), len, rng.uniform(150, 220)), Wave::Triangle);
  svf(b, 500, 2, Mode::Low);
  shape(b, [len](double t) { return std::sin(kPi * t / len); });
  return b;
}

// An electric arc: a few milliseconds of buzzing noise.
Buffer arc(Rng& rng) {
  const double len = rng.uniform(0.03, 0.12);
  Buffer b = white(rng, len);
  Buffer buzz = osc(len, constant(rng.uniform(180, 320)), Wave::Square);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] *= 0.5f + 0.5f * buzz[i];
  svf(b, 3000, 0.8, Mode::High);
  attack_decay(b, 0.001, len);
  return b;
}

}  // namespace

Sound hole(const Params& p, Rng& rng) {
  const std::string kind = p.text("kind");
  const double length = 4.0;
  Buffer loop = silence(length);
  if (kind == "fire1") {  // a crackling wood fire
    Buffer roar = noise_loop(rng, length, [](Buffer& n) { svf(n, 420, 0.7, Mode::Low); });
    normalise(roar, 1.0);
    mix(loop, roar, 0, 0.45);
    scatter(loop, rng, 130, crackle, 0.2, 0.9);
  } else if (kind == "fire2") {  // a roaring blaze that surges
    Buffer roar = noise_loop(rng, length, [length](Buffer& n) {
      svf(n, [length](double t) { return 250 + 200 * (0.5 + 0.5 * std::sin(2 * kPi * 2 * t / length)); }, 1.2, Mode::Low);
    });
    shape(roar, swell(length, 2, 0.5));
    normalise(roar, 1.0);
    mix(loop, roar, 0, 0.9);
    Buffer low = noise_loop(rng, length, [](Buffer& n) { svf(n, 70, 0.8, Mode::Low); });
    normalise(low, 1.0);
    mix(loop, low, 0, 0.4);
    scatter(loop, rng, 25, crackle, 0.1, 0.4);
  } else if (kind == "fire3") {  // hissing white-hot coals that spit
    Buffer hiss = noise_loop(rng, length, [](Buffer& n) { svf(n, 3200, 0.7, Mode::High); });
    shape(hiss, swell(length, 4, 0.6));
    normalise(hiss, 1.0);
    mix(loop, hiss, 0, 0.35);
    Buffer glow = noise_loop(rng, length, [](Buffer& n) { svf(n, 900, 2.0, Mode::Band); });
    normalise(glow, 1.0);
    mix(loop, glow, 0, 0.25);
    scatter(loop, rng, 16, [](Rng& r) {
      Buffer pop = crackle(r);
      Buffer sizzle = white(r, 0.25);
      svf(sizzle, 6000, 0.7, Mode::High);
      attack_decay(sizzle, 0.005, 0.25);
      mix(pop, sizzle, 0.004, 0.4);
      return pop;
    }, 0.3, 0.8);
  } else if (kind == "electric") {  // mains hum with arcs snapping across
    Buffer hum = osc(length, constant(100), Wave::Saw);  // 400 whole cycles: periodic
    mix(hum, osc(length, constant(200), Wave::Square), 0, 0.3);
    hum = through_loop(hum, [](Buffer& b) { svf(b, 1800, 0.9, Mode::Low); });
    drive(hum, 2.0);
    normalise(hum, 1.0);
    mix(loop, hum, 0, 0.35);
    scatter(loop, rng, 22, arc, 0.3, 1.0);
  } else if (kind == "chasm1") {  // wind howling up out of the depth
    Buffer howl = noise_loop(rng, length, [length](Buffer& n) {
      svf(n, [length](double t) {
        return 380 + 160 * std::sin(2 * kPi * t / length) + 90 * std::sin(2 * kPi * 3 * t / length + 1);
      }, 9, Mode::Band);
    });
    normalise(howl, 1.0);
    mix(loop, howl, 0, 0.8);
    mix(loop, wind(rng, length, 250, 1), 0, 0.3);
  } else if (kind == "chasm2") {  // a deep hollow rumble, stones falling far below
    Buffer deep = noise_loop(rng, length, [](Buffer& n) { svf(n, 65, 1.2, Mode::Low); });
    normalise(deep, 1.0);
    mix(loop, deep, 0, 0.7);
    Buffer moan = osc(length, [length](double t) { return 110 + 6 * std::sin(2 * kPi * t / length); }, Wave::Triangle);
    shape(moan, swell(length, 1, 0.3));
    mix(loop, moan, 0, 0.12);
    Buffer stones = silence(length);
    scatter(stones, rng, 5, [](Rng& r) {
      Buffer s = resonate(impulse(r, 0.002), {{r.uniform(700, 1200), 0.05, 1.0}}, 0.06);
      normalise(s, 1.0);
      return s;
    }, 0.1, 0.2);
    mix(loop, through_loop(stones, [](Buffer& b) { b = echo(b, 0.23, 0.55, 6); }), 0, 1.0);
  } else if (kind == "lava") {  // thick molten rock bubbling and hissing
    Buffer churn = noise_loop(rng, length, [](Buffer& n) { svf(n, 120, 1.0, Mode::Low); });
    normalise(churn, 1.0);
    mix(loop, churn, 0, 0.5);
    scatter(loop, rng, 14, blub, 0.4, 0.9);
    Buffer hiss = noise_loop(rng, length, [](Buffer& n) { svf(n, 5000, 0.7, Mode::High); });
    shape(hiss, swell(length, 3, 0.0));
    normalise(hiss, 1.0);
    mix(loop, hiss, 0, 0.08);
  } else {
    throw std::invalid_argument("unknown hole kind " + kind);
  }
  return mono(loop, 0.55, true);
}

}  // namespace sounds
