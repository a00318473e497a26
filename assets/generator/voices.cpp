/*
 * Builds the shared sources from the dsp primitives: oscillators following pitch curves, and white
 * noise or impulses shaped by filters and resonators, then envelopes. Some build on others:
 * explosion uses boom and debris, and sizzle uses crunch. Whoosh, sizzle, wood, clank and neigh
 * end normalised to a peak of 1; the rest leave their level to envelopes and gains.
 */
#include "voices.h"

#include <cmath>
#include <tuple>

namespace sounds {

Buffer thud(double f, double length, double level) {
  // Starts 1.6 times f and falls to f by 30 ms: f = 100 sweeps 160 to 100 Hz.
  Buffer b = osc(length, expo(0, f * 1.6, 0.03, f));
  attack_decay(b, 0.002, length);
  gain(b, level);
  return b;
}

Buffer boom(double f0, double f1, double length) {
  // The glide reaches f1 at 60% of the length.
  Buffer b = osc(length, expo(0, f0, length * 0.6, f1));
  attack_decay(b, 0.004, length);
  return b;
}

Buffer whoosh(Rng& rng, double length, double f0, double f1, double q) {
  Buffer b = white(rng, length);
  svf(b, expo(0, f0, length, f1), q, Mode::Band);
  // The sine window raised to 1.5 is zero at both ends, so the sweep starts and ends silent.
  shape(b, [length](double t) { return std::pow(std::sin(kPi * t / length), 1.5); });
  normalise(b, 1.0);
  return b;
}

Buffer chime(double f, double length, double bright) {
  // The non-integer ratios make the tone bell-like; the upper partials are given shorter decays,
  // and bright scales only their amplitudes.
  Buffer b = additive(f, length,
                      {{1.0, 1.0, length},
                       {2.0, 0.5 * bright, length * 0.6},
                       {2.76, 0.35 * bright, length * 0.4},
                       {5.4, 0.2 * bright, length * 0.25},
                       {8.93, 0.1 * bright, length * 0.15}});
  fade(b, 0.002, 0.02);
  return b;
}

Buffer note(double f, double length, Wave wave, double attack, double decay) {
  Buffer b = osc(length, constant(f), wave);
  // Non-sine waves are low-passed at four times f to soften their upper harmonics.
  if (wave != Wave::Sine) svf(b, f * 4, 0.7, Mode::Low);
  attack_decay(b, attack, decay);
  // Ends the note at zero even when the decay runs past the length.
  fade(b, 0, 0.01);
  return b;
}

Buffer crunch(Rng& rng, double length, int grains, double lo, double hi, double level) {
  // The 20 ms margin lets grains placed near the end ring out.
  Buffer b = silence(length + 0.02);
  for (int i = 0; i < grains; ++i) {
    Buffer g = impulse(rng, rng.uniform(0.0008, 0.003));
    svf(g, rng.uniform(lo, hi), 2.5, Mode::Band);
    // The power 1.6 crowds grains toward the start; their level falls linearly to 30% at the end,
    // so a grain at half the length gets 0.65 of level.
    const double at = length * std::pow(rng.uniform(), 1.6);
    mix(b, g, at, level * rng.uniform(0.3, 1.0) * (1 - at / length * 0.7));
  }
  return b;
}

Buffer debris(Rng& rng, double length, int pieces) {
  Buffer b = silence(length);
  for (int i = 0; i < pieces; ++i) {
    // Pieces land within the first 80%, clustered early, and each peak is scaled by what remains:
    // one at 40% of the length gets 0.6 of its drawn level.
    const double at = length * 0.8 * std::pow(rng.uniform(), 1.5);
    Buffer piece = resonate(impulse(rng, 0.002, 0.7), {{rng.uniform(300, 1400), rng.uniform(0.03, 0.08), 1.0}}, 0.08);
    normalise(piece, rng.uniform(0.2, 0.6) * (1 - at / length));
    mix(b, piece, at);
  }
  return b;
}

Buffer shards(Rng& rng, double length, int pieces) {
  Buffer b = silence(length);
  for (int i = 0; i < pieces; ++i) {
    // Squaring clusters the shards harder toward the start than debris; the level only falls to
    // 40% at the end.
    const double at = length * 0.7 * std::pow(rng.uniform(), 2.0);
    const double f = rng.uniform(2500, 7500);
    Buffer shard = resonate(impulse(rng, 0.001), {{f, rng.uniform(0.08, 0.3), 1.0}, {f * 1.47, 0.1, 0.5}}, 0.3);
    normalise(shard, rng.uniform(0.15, 0.5) * (1 - 0.6 * at / length));
    mix(b, shard, at);
  }
  return b;
}

Buffer explosion(Rng& rng, double length) {
  Buffer b = white(rng, length);
  // The low-pass closes from 3000 to 150 Hz over the first half.
  svf(b, expo(0, 3000, length * 0.5, 150), 0.7, Mode::Low);
  attack_decay(b, 0.002, length);
  normalise(b, 1.0);
  Buffer low = boom(70, 28, length);
  mix(b, low, 0, 1.2);
  Buffer crack = impulse(rng, 0.03);
  mix(b, crack, 0, 0.8);
  mix(b, debris(rng, length, 25), 0.1, 0.6);
  drive(b, 1.5);
  return reverb(b, 0.8, 0.4, 0.35, 0.6);
}

Buffer sizzle(Rng& rng, double length) {
  Buffer b = white(rng, length);
  svf(b, 4500, 0.7, Mode::High);
  // Hissing comes in irregular spurts.
  Buffer spurts = white(rng, length);
  // Noise low-passed at 12 Hz is a slow random envelope; with its absolute value the hiss never
  // drops below 0.4 of full.
  svf(spurts, 12, 0.7, Mode::Low);
  normalise(spurts, 1.0);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] *= 0.4f + 0.6f * std::fabs(spurts[i]);
  // Sixty grains a second: two seconds gives 120.
  mix(b, crunch(rng, length, static_cast<int>(length * 60), 2000, 6000, 1.5), 0);
  normalise(b, 1.0);
  return b;
}

Buffer zap(Rng& rng, double length) {
  // A fresh ±2% jitter around 60 Hz is drawn each time the curve is evaluated.
  Buffer b = osc(length, [&rng](double) { return 60 * (1 + 0.02 * rng.uniform(-1, 1)); }, Wave::Saw);
  Buffer noise = white(rng, length);
  Buffer flicker = white(rng, length);
  svf(flicker, 30, 0.7, Mode::Low);
  normalise(flicker, 1.0);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = b[i] * 0.6f + noise[i] * 0.5f * std::fabs(flicker[i]);
  svf(b, 2500, 0.8, Mode::High);
  mix(b, osc(length, constant(120), Wave::Square), 0, 0.4);
  drive(b, 3.0);
  return b;
}

Buffer wood(Rng& rng, double f, double decay) {
  Buffer hit = impulse(rng, 0.004, 0.5);
  Buffer b = resonate(hit, {{f, decay, 1.0}, {f * 2.31, decay * 0.6, 0.6}, {f * 3.9, decay * 0.4, 0.35}, {f * 6.1, decay * 0.2, 0.2}},
                      decay);
  Buffer knock = impulse(rng, 0.01, 0.4);
  // The knock is mixed at half the body's peak, keeping it in proportion whatever level the
  // resonance reached.
  mix(b, knock, 0, 0.5 * peak_of(b));
  normalise(b, 1.0);
  return b;
}

Buffer clank(Rng& rng, double f, double decay) {
  Buffer hit = impulse(rng, 0.003, 0.9);
  Buffer b = resonate(hit,
                      {{f, decay, 1.0}, {f * 2.71, decay * 0.8, 0.8}, {f * 5.27, decay * 0.6, 0.6}, {f * 8.3, decay * 0.4, 0.4}},
                      decay);
  normalise(b, 1.0);
  return b;
}

Buffer neigh(Rng& rng, double length, const Curve& pitch) {
  const double rate = rng.uniform(9, 13);
  // Vibrato of 5% at a rate of 9 to 13 Hz.
  Buffer src = osc(length, [&](double t) { return pitch(t) * (1 + 0.05 * std::sin(2 * kPi * rate * t)); }, Wave::Saw);
  Buffer breath = white(rng, length);
  mix(src, breath, 0, 0.15);
  Buffer out = silence(length);
  for (auto [f, q, g] : {std::tuple{750.0, 5.0, 1.0}, std::tuple{1300.0, 6.0, 0.6}, std::tuple{2600.0, 8.0, 0.3}}) {
    Buffer formant = src;
    svf(formant, f, q, Mode::Band);
    mix(out, formant, 0, g);
  }
  // Rises over the first 50 ms and falls over the last 150 ms.
  shape(out, [length](double t) { return std::min(1.0, t / 0.05) * std::min(1.0, (length - t) / 0.15); });
  normalise(out, 1.0);
  return out;
}

}  // namespace sounds
