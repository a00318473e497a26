/*
 * Provides the toolkit behind every recipe: a seeded random source, time curves, oscillators and
 * other synthesis, a filter, envelopes, effects and mixing, all on mono float buffers at kRate.
 * Curves are functions of seconds from a buffer's start, and generators sample them once per frame
 * through seconds(i), so a pitch or cutoff can move sample by sample. Most operations either
 * return a new buffer or change one in place. mix_wrapped, close_loop and through_loop keep
 * material periodic, so a loop's last frame runs on into its first.
 */
#include "dsp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sounds {

// Each call advances the state by a fixed odd step, then scrambles the result with xor-shifts and
// multiplies. Equal seeds therefore give equal sequences.
std::uint64_t Rng::next() {
  std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The top 53 bits are kept, and dividing by 2^53 maps them onto [0, 1). The result can be 0 but
// never 1.
double Rng::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

double Rng::uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }

int Rng::range(int lo, int hi) {
  // Both ends are included: range(3, 6) gives one of 3, 4, 5 or 6.
  return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
}

// Folds each byte of the name into the hash by xor and multiply, then mixes in the scaled seed.
// The same name and seed always give the same stream, and different names give different streams.
std::uint64_t seed_for(std::string_view name, std::uint64_t seed) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (unsigned char c : name) {
    h ^= c;
    h *= 0x100000001B3ull;
  }
  return h ^ (seed * 0x9E3779B97F4A7C15ull);
}

Curve constant(double v) {
  return [v](double) { return v; };
}

Curve line(double t0, double v0, double t1, double v1) {
  return [=](double t) {
    if (t <= t0) return v0;
    if (t >= t1) return v1;
    return v0 + (v1 - v0) * (t - t0) / (t1 - t0);
  };
}

Curve expo(double t0, double v0, double t1, double v1) {
  return [=](double t) {
    if (t <= t0) return v0;
    if (t >= t1) return v1;
    // Interpolates in ratio rather than in difference, so a sweep rises by equal musical steps.
    // Both ends must be nonzero and share a sign.
    return v0 * std::pow(v1 / v0, (t - t0) / (t1 - t0));
  };
}

// Rounds to the nearest frame and treats a negative duration as zero frames.
int frames(double seconds) { return std::max(0, static_cast<int>(std::lround(seconds * kRate))); }
double seconds(std::size_t frames) { return static_cast<double>(frames) / kRate; }
double midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

Buffer silence(double seconds) { return Buffer(static_cast<std::size_t>(frames(seconds)), 0.0f); }

Buffer white(Rng& rng, double seconds) {
  Buffer b(static_cast<std::size_t>(frames(seconds)));
  for (float& s : b) s = static_cast<float>(rng.uniform(-1, 1));
  return b;
}

namespace {

// polyBLEP residual: smooths the step of a saw or square at phase wrap.
double blep(double t, double dt) {
  // Within one step after the wrap, this returns the start of a polynomial correction that goes
  // from -1 to 0.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  // Within one step before the wrap, this returns the end of the same correction, rising from 0 to
  // 1. Together the two halves soften the jump.
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

Buffer osc(double secs, const Curve& freq, Wave wave, double phase) {
  Buffer b(static_cast<std::size_t>(frames(secs)));
  // Only the fractional part of the starting phase is kept, so a phase of 1.25 starts a quarter of
  // a cycle in.
  double p = phase - std::floor(phase);
  for (std::size_t i = 0; i < b.size(); ++i) {
    // The step per frame is clamped to [0, 0.49]. A negative frequency holds the phase still, and
    // the step stays below half a cycle, so a single subtraction of 1 always wraps the phase.
    const double dt = std::clamp(freq(seconds(i)) / kRate, 0.0, 0.49);
    double v = 0;
    switch (wave) {
      case Wave::Sine: v = std::sin(2 * kPi * p); break;
      case Wave::Saw: v = 2 * p - 1 - blep(p, dt); break;
      // A square has two edges, a rise at phase 0 and a fall at 0.5, so one correction is applied
      // at each, the second shifted by half a cycle.
      case Wave::Square: v = (p < 0.5 ? 1.0 : -1.0) + blep(p, dt) - blep(std::fmod(p + 0.5, 1.0), dt); break;
      // Its harmonics fall fast enough to leave it plain.
      case Wave::Triangle: v = 4 * std::fabs(std::fmod(p + 0.25, 1.0) - 0.5) - 1; break;
    }
    b[i] = static_cast<float>(v);
    p += dt;
    if (p >= 1) p -= 1;
  }
  return b;
}

Buffer additive(double f, double secs, const std::vector<Partial>& partials) {
  Buffer b(static_cast<std::size_t>(frames(secs)), 0.0f);
  for (const Partial& pt : partials) {
    const double w = 2 * kPi * f * pt.ratio / kRate;
    // Partials at or above half the rate are dropped rather than left to alias.
    if (f * pt.ratio >= kRate / 2.0) continue;
    // Each partial's amplitude is multiplied by r every frame, so it has fallen about a
    // thousandfold after its decay time.
    const double r = std::exp(-6.9078 / (pt.decay * kRate));
    double a = pt.gain;
    for (std::size_t i = 0; i < b.size(); ++i) {
      b[i] += static_cast<float>(a * std::sin(w * static_cast<double>(i)));
      a *= r;
    }
  }
  return b;
}

Buffer fm(double secs, const Curve& freq, double ratio, const Curve& index) {
  Buffer b(static_cast<std::size_t>(frames(secs)));
  double pc = 0, pm = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = seconds(i);
    const double f = freq(t);
    b[i] = static_cast<float>(std::sin(2 * kPi * pc + index(t) * std::sin(2 * kPi * pm)));
    pc += f / kRate;
    // The modulator runs at ratio times the carrier's frequency. Both phases are wrapped every
    // frame so they keep their precision over long buffers.
    pm += f * ratio / kRate;
    pc -= std::floor(pc);
    pm -= std::floor(pm);
  }
  return b;
}

Buffer pluck(Rng& rng, double f, double secs, double brightness) {
  Buffer b(static_cast<std::size_t>(frames(secs)));
  const double period = kRate / f;
  // The delay line spans the whole-frame part of the period, at least 2 frames, plus one more
  // slot. frac carries the remainder: a period of 100.4 frames gives n = 100 and frac = 0.4.
  const auto n = std::max<std::size_t>(2, static_cast<std::size_t>(period));
  const double frac = period - static_cast<double>(n);
  std::vector<double> line(n + 1);
  for (double& s : line) s = rng.uniform(-1, 1);
  // Soften the burst for a darker string.
  for (std::size_t i = 1; i < line.size(); ++i) line[i] = brightness * line[i] + (1 - brightness) * line[i - 1];
  std::size_t pos = 0;
  double last = 0;
  for (float& out : b) {
    const std::size_t next = (pos + 1) % line.size();
    double v = line[pos] * (1 - frac) + line[next] * frac;
    out = static_cast<float>(line[pos]);
    // Averages with the previous value and scales by 0.996, so high partials die first and the
    // string fades.
    line[pos] = 0.996 * 0.5 * (v + last);
    last = v;
    pos = next;
  }
  fade(b, 0, 0.03);
  return b;
}

void svf(Buffer& b, const Curve& cutoff, double q, Mode mode) {
  // Zavalishin's topology-preserving state-variable filter: stable while the
  // cutoff moves.
  double ic1 = 0, ic2 = 0;
  // k is 1/q, and q is floored at 0.05, so k never exceeds 20.
  const double k = 1.0 / std::max(q, 0.05);
  for (std::size_t i = 0; i < b.size(); ++i) {
    // The cutoff is clamped to between 10 Hz and 0.45 of the rate, which keeps the tangent finite
    // and positive.
    const double fc = std::clamp(cutoff(seconds(i)), 10.0, kRate * 0.45);
    const double g = std::tan(kPi * fc / kRate);
    const double a1 = 1 / (1 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v0 = b[i];
    const double v3 = v0 - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    double out = 0;
    switch (mode) {
      case Mode::Low: out = v2; break;
      case Mode::Band: out = v1; break;
      // The high-pass output is the input minus the damped band and the low-pass parts.
      case Mode::High: out = v0 - k * v1 - v2; break;
    }
    b[i] = static_cast<float>(out);
  }
}

void svf(Buffer& b, double cutoff, double q, Mode mode) { svf(b, constant(cutoff), q, mode); }

void gain(Buffer& b, double g) {
  for (float& s : b) s = static_cast<float>(s * g);
}

void shape(Buffer& b, const Curve& g) {
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(b[i] * g(seconds(i)));
}

void attack_decay(Buffer& b, double attack, double decay) {
  const auto na = static_cast<std::size_t>(frames(attack));
  const double r = std::exp(-6.9078 / (std::max(decay, 1e-4) * kRate));
  double a = 1;
  for (std::size_t i = 0; i < b.size(); ++i) {
    // The first na frames ramp linearly from 0. The exponential decay starts at full level only
    // after the attack, and falls about a thousandfold over decay seconds.
    if (i < na) {
      b[i] = static_cast<float>(b[i] * static_cast<double>(i) / static_cast<double>(na));
    } else {
      b[i] = static_cast<float>(b[i] * a);
      a *= r;
    }
  }
}

void fade(Buffer& b, double in, double out) {
  const auto n = b.size();
  const auto ni = std::min<std::size_t>(n, static_cast<std::size_t>(frames(in)));
  const auto no = std::min<std::size_t>(n, static_cast<std::size_t>(frames(out)));
  for (std::size_t i = 0; i < ni; ++i) b[i] = static_cast<float>(b[i] * static_cast<double>(i) / static_cast<double>(ni));
  // The ramp counts from the end, so the last frame is multiplied by 0. If the two fades overlap
  // on a short buffer, their gains multiply.
  for (std::size_t i = 0; i < no; ++i)
    b[n - 1 - i] = static_cast<float>(b[n - 1 - i] * static_cast<double>(i) / static_cast<double>(no));
}

// Can only shorten a buffer, never lengthen it.
void trim(Buffer& b, double secs) { b.resize(std::min(b.size(), static_cast<std::size_t>(frames(secs)))); }

Buffer resonate(const Buffer& x, const std::vector<Resonance>& modes, double tail) {
  Buffer out(x.size() + static_cast<std::size_t>(frames(tail)), 0.0f);
  for (const Resonance& m : modes) {
    // Modes at or above 0.45 of the rate are skipped.
    if (m.freq >= kRate * 0.45) continue;
    const double r = std::exp(-6.9078 / (m.decay * kRate));
    // A two-pole resonator whose poles lie at radius r and the mode's angle. The output runs on
    // for the tail after the input ends, and the modes are summed.
    const double c = 2 * r * std::cos(2 * kPi * m.freq / kRate);
    // Gain scaled so that modes of every frequency and decay ring alike.
    const double g = m.gain * (1 - r);
    double y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const double in = i < x.size() ? x[i] : 0.0;
      const double y = c * y1 - r * r * y2 + g * in;
      y2 = y1;
      y1 = y;
      out[i] += static_cast<float>(y);
    }
  }
  return out;
}

Buffer impulse(Rng& rng, double length, double brightness) {
  Buffer b = white(rng, length);
  // Brightness below 1 sets a low-pass at 400 + 12000·brightness: 0.5 gives 6400 Hz.
  if (brightness < 1.0) svf(b, 400 + 12000 * brightness, 0.7, Mode::Low);
  attack_decay(b, 0.0005, length);
  return b;
}

void drive(Buffer& b, double amount) {
  const double norm = 1.0 / std::tanh(amount);
  // Dividing by tanh(amount) maps an input of ±1 back to ±1, so the peak level stays put while
  // softer samples are pushed up.
  for (float& s : b) s = static_cast<float>(std::tanh(amount * s) * norm);
}

namespace {

// One comb of the room: a delay with a low-passed feedback.
struct Comb {
  std::vector<double> line;
  std::size_t pos = 0;
  double store = 0;
  double process(double in, double feedback, double damp) {
    double out = line[pos];
    // store is a one-pole low-pass of the output. A higher damp keeps more of the old value, so
    // the highs die faster with each pass.
    store = out * (1 - damp) + store * damp;
    line[pos] = in + store * feedback;
    pos = (pos + 1) % line.size();
    return out;
  }
};

struct Allpass {
  std::vector<double> line;
  std::size_t pos = 0;
  double process(double in) {
    double buf = line[pos];
    double out = buf - in;
    // Uses a fixed coefficient of 0.5 and passes the earlier echoes through with their spacing
    // smeared.
    line[pos] = in + buf * 0.5;
    pos = (pos + 1) % line.size();
    return out;
  }
};

}  // namespace

Buffer reverb(const Buffer& b, double size, double damping, double wet, double tail) {
  // Four combs and two all-passes, lengths in the classic proportions.
  static constexpr std::array<int, 4> kCombs{1116, 1188, 1277, 1356};
  static constexpr std::array<int, 2> kAllpasses{556, 441};
  std::vector<Comb> combs;
  // Comb lengths scale by 0.6 + 0.6·size: size 1 makes the 1116 comb 1339 frames long.
  for (int len : kCombs) combs.push_back(Comb{std::vector<double>(static_cast<std::size_t>(len * (0.6 + size * 0.6)), 0.0)});
  std::vector<Allpass> aps;
  for (int len : kAllpasses) aps.push_back(Allpass{std::vector<double>(static_cast<std::size_t>(len), 0.0)});
  // Size 1 gives feedback 0.98, for a long ring. Size 0 gives 0.7.
  const double feedback = 0.7 + 0.28 * size;
  // The output is extended by tail seconds of silence at the input, so the room can ring out.
  // Every call starts with empty delay lines.
  Buffer out(b.size() + static_cast<std::size_t>(frames(tail)), 0.0f);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double in = i < b.size() ? b[i] * 0.25 : 0.0;
    double acc = 0;
    for (Comb& c : combs) acc += c.process(in, feedback, damping);
    for (Allpass& a : aps) acc = a.process(acc);
    const double dry = i < b.size() ? b[i] : 0.0;
    // The dry level is lowered by half of wet to make room for the reverb.
    out[i] = static_cast<float>(dry * (1 - wet * 0.5) + acc * wet);
  }
  return out;
}

Buffer echo(const Buffer& b, double delay, double feedback, int repeats) {
  const auto d = static_cast<std::size_t>(frames(delay));
  // Writes repeats + 1 copies, each d frames later than the one before. With delay 0.23, feedback
  // 0.55 and 6 repeats, the last copy has gain 0.55^6 ≈ 0.028.
  Buffer out(b.size() + d * static_cast<std::size_t>(repeats), 0.0f);
  double g = 1;
  for (int r = 0; r <= repeats; ++r) {
    for (std::size_t i = 0; i < b.size(); ++i) out[i + d * static_cast<std::size_t>(r)] += static_cast<float>(b[i] * g);
    g *= feedback;
  }
  return out;
}

Buffer resample(const Buffer& b, double ratio) {
  if (b.empty()) return b;
  // A ratio above 1 reads faster, which shortens the result and raises its pitch: 1.003 gives
  // about 0.3% fewer frames.
  const auto n = static_cast<std::size_t>(static_cast<double>(b.size()) / ratio);
  Buffer out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double pos = static_cast<double>(i) * ratio;
    const auto k = static_cast<std::size_t>(pos);
    const double f = pos - static_cast<double>(k);
    // Cubic (Catmull-Rom) between the neighbours.
    auto at = [&](std::ptrdiff_t j) {
      // Neighbours past either end repeat the edge sample, so the first and last frames are read
      // without going out of bounds.
      j = std::clamp<std::ptrdiff_t>(j, 0, static_cast<std::ptrdiff_t>(b.size()) - 1);
      return static_cast<double>(b[static_cast<std::size_t>(j)]);
    };
    const auto kk = static_cast<std::ptrdiff_t>(k);
    const double p0 = at(kk - 1), p1 = at(kk), p2 = at(kk + 1), p3 = at(kk + 2);
    out[i] = static_cast<float>(p1 + 0.5 * f * (p2 - p0 + f * (2 * p0 - 5 * p1 + 4 * p2 - p3 + f * (3 * (p1 - p2) + p3 - p0))));
  }
  return out;
}

void mix(Buffer& dst, const Buffer& src, double at, double g) {
  const auto off = static_cast<std::size_t>(frames(at));
  // Grows the destination with zeros when the source would run past its end.
  if (dst.size() < off + src.size()) dst.resize(off + src.size(), 0.0f);
  for (std::size_t i = 0; i < src.size(); ++i) dst[off + i] += static_cast<float>(src[i] * g);
}

void mix_wrapped(Buffer& dst, const Buffer& src, double at, double g) {
  if (dst.empty()) return;
  // The start is taken modulo the loop's length, and every write wraps too. A source longer than
  // the loop folds onto it more than once.
  const auto off = static_cast<std::size_t>(frames(at)) % dst.size();
  for (std::size_t i = 0; i < src.size(); ++i) dst[(off + i) % dst.size()] += static_cast<float>(src[i] * g);
}

double peak_of(const Buffer& b) {
  double p = 0;
  for (float s : b) p = std::max(p, static_cast<double>(std::fabs(s)));
  return p;
}

void normalise(Buffer& b, double target) {
  const double p = peak_of(b);
  // A silent buffer is left unchanged.
  if (p > 0) gain(b, target / p);
}

Buffer close_loop(const Buffer& b, double crossfade) {
  const auto x = static_cast<std::size_t>(frames(crossfade));
  // Buffers of at most twice the crossfade are returned as they are.
  if (b.size() <= 2 * x) return b;
  const std::size_t len = b.size() - x;
  Buffer out(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(len));
  for (std::size_t i = 0; i < x; ++i) {
    const double a = 0.5 * kPi * static_cast<double>(i) / static_cast<double>(x);
    // Equal-power crossfade with the trimmed tail. At i = 0 the sample is exactly b[len], which
    // follows the kept last frame b[len − 1], so the join continues the original signal.
    out[i] = static_cast<float>(b[i] * std::sin(a) + b[len + i] * std::cos(a));
  }
  return out;
}

Buffer through_loop(const Buffer& loop, const std::function<void(Buffer&)>& effect) {
  // Three periods: by the last one the effect's memory holds only the loop.
  Buffer tiled;
  for (int i = 0; i < 3; ++i) tiled.insert(tiled.end(), loop.begin(), loop.end());
  effect(tiled);
  // Only the third copy is kept. Filter or echo state from the earlier copies runs into its start,
  // just as it does at its own end. Any tail the effect adds past three periods is dropped.
  const std::size_t from = 2 * loop.size();
  Buffer out(loop.size(), 0.0f);
  // If the effect shortens the buffer, the frames it no longer covers stay zero.
  for (std::size_t i = 0; i < loop.size() && from + i < tiled.size(); ++i) out[i] = tiled[from + i];
  return out;
}

}  // namespace sounds
