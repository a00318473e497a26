// The sound generator's building blocks: a seeded random source, noise and
// oscillators, filters, envelopes, resonators, reverb, mixing and loop
// closing. Everything is mono float at kRate; recipes combine these.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace sounds {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

// splitmix64: small, fast and the same on every machine, so a seed always
// gives the same sound (the standard distributions are not portable).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed) {}
  std::uint64_t next();
  double uniform();                      // [0, 1)
  double uniform(double lo, double hi);  // [lo, hi)
  int range(int lo, int hi);             // lo..hi, both included

 private:
  std::uint64_t s_;
};

// FNV-1a of the text mixed with the seed: each sound name gets a stream of
// its own, so adding a sound changes no other.
std::uint64_t seed_for(std::string_view name, std::uint64_t seed);

// A value that changes over time (seconds from the start).
using Curve = std::function<double(double)>;
Curve constant(double v);
// From v0 at t0 to v1 at t1, held before and after; linear or exponential
// (both values must then be above 0).
Curve line(double t0, double v0, double t1, double v1);
Curve expo(double t0, double v0, double t1, double v1);

int frames(double seconds);
double seconds(std::size_t frames);
double midi(double note);  // note number to Hz (69 = 440 Hz)

// Sources.
Buffer silence(double seconds);
Buffer white(Rng& rng, double seconds);
enum class Wave { Sine, Triangle, Saw, Square };
// Band-limited enough for these sounds (polyBLEP for the edges).
Buffer osc(double seconds, const Curve& freq, Wave wave = Wave::Sine, double phase = 0);
// A sum of partials (ratio to f, gain, decay time to -60 dB), each decaying.
struct Partial {
  double ratio, gain, decay;
};
Buffer additive(double f, double seconds, const std::vector<Partial>& partials);
// Two-operator FM: carrier f, modulator f * ratio, index over time.
Buffer fm(double seconds, const Curve& freq, double ratio, const Curve& index);
// Karplus-Strong plucked string.
Buffer pluck(Rng& rng, double f, double seconds, double brightness = 0.5);

// Filters (in place). The state-variable filter follows a cutoff that may
// move; q from 0.5 (gentle) up.
enum class Mode { Low, High, Band };
void svf(Buffer& b, const Curve& cutoff, double q, Mode mode);
void svf(Buffer& b, double cutoff, double q, Mode mode);

// Envelopes (in place).
void gain(Buffer& b, double g);
void shape(Buffer& b, const Curve& gain);
// Linear attack, then exponential decay reaching -60 dB after `decay`.
void attack_decay(Buffer& b, double attack, double decay);
// Short linear fades at both ends, so a one-shot never starts or ends on a step.
void fade(Buffer& b, double in, double out);
// Keeps the first `seconds` of the buffer.
void trim(Buffer& b, double seconds);

// A bank of damped resonators driven by the excitation: wood, metal, glass.
struct Resonance {
  double freq, decay, gain;
};
Buffer resonate(const Buffer& excitation, const std::vector<Resonance>& modes, double tail);
// A short click or knock to excite resonators: a noise burst of `length`.
Buffer impulse(Rng& rng, double length, double brightness = 1.0);

// Effects.
void drive(Buffer& b, double amount);  // tanh saturation, level kept
// Small mono room; the result carries the tail (`tail` seconds longer).
Buffer reverb(const Buffer& b, double size, double damping, double wet, double tail);
Buffer echo(const Buffer& b, double delay, double feedback, int repeats);
Buffer resample(const Buffer& b, double ratio);  // ratio > 1 plays faster/higher

// Mixing.
void mix(Buffer& dst, const Buffer& src, double at = 0, double g = 1);
// Mixes into a loop of fixed length: what runs past the end wraps to the start.
void mix_wrapped(Buffer& dst, const Buffer& src, double at = 0, double g = 1);
void normalise(Buffer& b, double peak);
double peak_of(const Buffer& b);

// Loops. `b` is the loop plus `crossfade` seconds more; its tail is faded
// into its head with equal power, so the end meets the start.
Buffer close_loop(const Buffer& b, double crossfade);
// Runs a stateful effect over the loop as if it had already been playing:
// three periods through `effect`, the last kept.
Buffer through_loop(const Buffer& loop, const std::function<void(Buffer&)>& effect);

}  // namespace sounds
