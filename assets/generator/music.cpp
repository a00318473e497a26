// The two pieces of music: the menus' (a slow A minor song on pads, plucked
// strings and bells) and the shop's (a lighter F major tune on marimba with
// a walking bass and a shaker). Each is a whole number of bars written around
// its loop, so it repeats without a seam.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "recipes.h"
#include "voices.h"

namespace sounds {
namespace {

struct Stereo {
  Buffer left, right;
  explicit Stereo(double length) : left(silence(length)), right(silence(length)) {}
  // Equal-power pan, -1 left to 1 right, written around the loop.
  void add(const Buffer& b, double at, double g, double pan) {
    const double a = (pan + 1) * kPi / 4;
    mix_wrapped(left, b, at, g * std::cos(a));
    mix_wrapped(right, b, at, g * std::sin(a));
  }
};

// A soft pad of two detuned saws, slowly in and out.
Buffer pad(double f, double length, double detune) {
  Buffer b = osc(length + 1.0, constant(f), Wave::Saw);
  mix(b, osc(length + 1.0, constant(f * detune), Wave::Saw, 0.3));
  svf(b, 1100, 0.7, Mode::Low);
  shape(b, [length](double t) { return std::min(1.0, t / 0.7) * std::clamp((length + 1.0 - t) / 1.0, 0.0, 1.0); });
  return b;
}

// A marimba bar: a wooden fundamental with its high partials dying fast.
Buffer marimba(double f, double length) {
  Buffer b = additive(f, length, {{1.0, 1.0, length}, {3.93, 0.35, length * 0.25}, {9.54, 0.12, length * 0.1}});
  fade(b, 0.002, 0.02);
  return b;
}

Sound menu_piece(Rng& rng) {
  const double beat = 0.8;  // 75 beats a minute
  const double bar = 4 * beat;
  // Am F C G Am F Dm E: roots and chord tones as note numbers.
  const std::vector<std::vector<double>> chords = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62},
                                                   {57, 60, 64}, {53, 57, 60}, {50, 53, 57}, {52, 56, 59}};
  const double length = bar * static_cast<double>(chords.size());
  Stereo out(length);
  for (std::size_t c = 0; c < chords.size(); ++c) {
    const double at = bar * static_cast<double>(c);
    const auto& ch = chords[c];
    for (std::size_t k = 0; k < ch.size(); ++k) {
      out.add(pad(midi(ch[k]), bar, 1.004), at, 0.10, -0.6);
      out.add(pad(midi(ch[k]), bar, 0.996), at, 0.10, 0.6);
    }
    // Bass on the root, twice a bar.
    for (int h = 0; h < 2; ++h) out.add(note(midi(ch[0] - 12), 2 * beat, Wave::Sine, 0.02, 2.5), at + h * 2 * beat, 0.5, 0);
    // Plucked eighths up and down the chord.
    const double pattern[] = {ch[0], ch[1] + 12, ch[2], ch[1] + 12, ch[0] + 12, ch[2], ch[1] + 12, ch[2]};
    for (int e = 0; e < 8; ++e)
      out.add(pluck(rng, midi(pattern[e]), 1.2, 0.4), at + e * beat / 2, 0.22, e % 2 ? 0.4 : -0.4);
  }
  // A sparse bell theme over the eight bars: (bar, beat, note).
  const double theme[][3] = {{0, 0, 76}, {0, 2, 72}, {1, 0, 77}, {1, 2, 76}, {2, 0, 79}, {2, 3, 76},
                             {3, 0, 74}, {4, 0, 76}, {4, 2, 81}, {5, 0, 77}, {5, 2, 76}, {6, 0, 74},
                             {6, 2, 77}, {7, 0, 76}, {7, 2, 71}};
  for (const auto& t : theme) out.add(chime(midi(t[2]), 2.0, 0.35), t[0] * bar + t[1] * beat, 0.22, 0.1);
  Sound s;
  s.left = through_loop(out.left, [](Buffer& b) { b = reverb(b, 0.85, 0.4, 0.35, 0); });
  s.right = through_loop(out.right, [](Buffer& b) { b = reverb(b, 0.9, 0.45, 0.35, 0); });
  s.loop = true;
  return s;
}

Sound shop_piece(Rng& rng) {
  const double beat = 0.625;  // 96 beats a minute
  const double bar = 4 * beat;
  // F Dm Gm C7, twice.
  const std::vector<std::vector<double>> chords = {{53, 57, 60}, {50, 53, 57}, {55, 58, 62}, {48, 52, 58},
                                                   {53, 57, 60}, {50, 53, 57}, {55, 58, 62}, {48, 52, 58}};
  const double length = bar * static_cast<double>(chords.size());
  Stereo out(length);
  const double swing = beat * 0.62;  // the second eighth of a beat comes late
  for (std::size_t c = 0; c < chords.size(); ++c) {
    const double at = bar * static_cast<double>(c);
    const auto& ch = chords[c];
    // Walking bass: root, third, fifth, a step towards the next root.
    const double next = chords[(c + 1) % chords.size()][0];
    const double walk[] = {ch[0], ch[1], ch[2], next + (next > ch[0] ? -1 : 1)};
    for (int q = 0; q < 4; ++q) {
      Buffer bass = note(midi(walk[q] - 12), beat, Wave::Triangle, 0.01, 0.9);
      out.add(bass, at + q * beat, 0.45, -0.1);
    }
    // Marimba comping on the off-beats.
    for (int q = 0; q < 4; ++q)
      for (double m : ch) out.add(marimba(midi(m + 12), 0.5), at + q * beat + swing, 0.12, 0.35);
    // Shaker on every eighth.
    for (int e = 0; e < 8; ++e) {
      Buffer tick = white(rng, 0.05);
      svf(tick, 7000, 0.7, Mode::High);
      attack_decay(tick, 0.005, 0.05);
      out.add(tick, at + (e / 2) * beat + (e % 2 ? swing : 0), e % 2 ? 0.05 : 0.03, 0.5);
    }
  }
  // The tune, on a brighter marimba: (bar, beat, note, length in beats).
  const double tune[][4] = {{0, 0, 72, 1}, {0, 1, 74, 0.5}, {0, 1.62, 77, 1.4}, {1, 0, 74, 1},   {1, 1, 72, 1},
                            {1, 2, 69, 2}, {2, 0, 70, 1},   {2, 1, 74, 1},      {2, 2, 79, 2},   {3, 0, 76, 1.5},
                            {3, 2, 72, 2}, {4, 0, 72, 1},   {4, 1, 74, 0.5},    {4, 1.62, 77, 1.4}, {5, 0, 81, 2},
                            {5, 2, 77, 2}, {6, 0, 79, 1},   {6, 1, 77, 1},      {6, 2, 74, 2},   {7, 0, 76, 1},
                            {7, 1, 79, 1}, {7, 2, 72, 2}};
  for (const auto& t : tune) out.add(marimba(midi(t[2] + 12), 0.3 + 0.4 * t[3]), t[0] * bar + t[1] * beat, 0.3, -0.25);
  Sound s;
  s.left = through_loop(out.left, [](Buffer& b) { b = reverb(b, 0.5, 0.5, 0.2, 0); });
  s.right = through_loop(out.right, [](Buffer& b) { b = reverb(b, 0.55, 0.5, 0.2, 0); });
  s.loop = true;
  return s;
}

}  // namespace

Sound music(const Params& p, Rng& rng) {
  const std::string piece = p.text("piece");
  Sound s;
  if (piece == "menu") s = menu_piece(rng);
  else if (piece == "shop") s = shop_piece(rng);
  else throw std::invalid_argument("unknown piece " + piece);
  // Mastered by loudness, well under the voice: espeak-ng says a menu line
  // at about -20 dBFS RMS, and speech over the music must never be masked.
  constexpr double kRms = 0.047;  // -26.5 dBFS, before the pack's headroom
  double power = 0;
  for (const Buffer* b : {&s.left, &s.right})
    for (float v : *b) power += static_cast<double>(v) * v;
  const double rms = std::sqrt(power / static_cast<double>(s.left.size() + s.right.size()));
  gain(s.left, kRms / rms);
  gain(s.right, kRms / rms);
  return s;
}

}  // namespace sounds
