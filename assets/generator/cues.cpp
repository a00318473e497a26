// Short cues of the run, the items, the dialogs and the menus. Cues whose
// pitch the game changes to tell a distance or a level (sonar, hazard sonar,
// item beep, progress, level-up) are clear tones, so a change is heard.
#include <cmath>
#include <stdexcept>

#include "recipes.h"
#include "voices.h"

namespace sounds {
namespace {

// Notes one after another: (note number, start, length), one timbre.
struct Note {
  double midi, at, length;
};
Buffer melody(const std::vector<Note>& notes, Wave wave, double decay_scale = 1.0) {
  Buffer b = silence(0.05);
  for (const Note& n : notes) mix(b, note(midi(n.midi), n.length, wave, 0.004, n.length * decay_scale), n.at, 0.6);
  return b;
}

Buffer chimes(const std::vector<Note>& notes, double bright) {
  Buffer b = silence(0.05);
  for (const Note& n : notes) mix(b, chime(midi(n.midi), n.length, bright), n.at, 0.6);
  return b;
}

// A soft cloth rustle (the body moving).
Buffer rustle(Rng& rng, double length, double f0, double f1) {
  Buffer b = white(rng, length);
  svf(b, expo(0, f0, length, f1), 0.9, Mode::Band);
  shape(b, [length](double t) { return std::sin(kPi * t / length); });
  return b;
}

}  // namespace

Sound cue(const Params& p, Rng& rng) {
  const std::string what = p.text("what");
  const int n = p.integer("variant", 1);
  Buffer b = silence(0.05);
  bool loop = false;
  double level = 0.65;
  // Run and player.
  if (what == "logo") {  // a swelling chord and a falling chime: the game's own signature
    for (double m : {48.0, 55.0, 60.0, 64.0, 67.0}) {
      Buffer pad = osc(3.2, constant(midi(m)), Wave::Saw);
      mix(pad, osc(3.2, constant(midi(m) * 1.004), Wave::Saw), 0, 1.0);
      svf(pad, expo(0, 300, 2.0, 2500), 0.8, Mode::Low);
      shape(pad, [](double t) { return std::min(1.0, t / 1.2) * std::max(0.0, std::min(1.0, (3.2 - t) / 1.0)); });
      mix(b, pad, 0, 0.15);
    }
    mix(b, chimes({{84, 1.2, 1.5}, {79, 1.45, 1.5}, {76, 1.7, 1.5}, {72, 1.95, 1.8}}, 0.6), 0, 0.8);
    b = reverb(b, 0.8, 0.3, 0.3, 1.0);
  } else if (what == "neutralizeuse") {  // a device charging up
    Buffer charge = osc(0.9, expo(0, 200, 0.9, 1800), Wave::Saw);
    svf(charge, 3000, 0.8, Mode::Low);
    shape(charge, line(0, 0.2, 0.9, 1.0));
    mix(b, charge, 0, 0.7);
    mix(b, chime(midi(88), 0.6, 0.7), 0.85, 0.6);
  } else if (what == "neutralize") {  // the blast that clears the board
    mix(b, boom(120, 35, 1.5), 0, 1.0);
    Buffer shimmer = white(rng, 1.6);
    svf(shimmer, expo(0, 8000, 1.6, 500), 3, Mode::Band);
    attack_decay(shimmer, 0.01, 1.6);
    mix(b, shimmer, 0, 0.8);
    mix(b, osc(1.2, expo(0, 2400, 1.2, 100), Wave::Triangle), 0, 0.3);
    b = reverb(b, 0.9, 0.3, 0.4, 0.8);
  } else if (what == "fall") {  // wind rushing up past a falling body
    mix(b, whoosh(rng, 1.2, 2500, 300, 1.5), 0, 1.0);
    Buffer tone = osc(1.2, expo(0, 900, 1.2, 250));
    shape(tone, line(0, 0.3, 1.2, 0.0));
    mix(b, tone, 0, 0.2);
  } else if (what == "levelup") {  // a fanfare up a major chord
    b = melody({{72, 0, 0.18}, {76, 0.09, 0.18}, {79, 0.18, 0.18}, {84, 0.27, 0.6}}, Wave::Square);
    mix(b, chime(midi(96), 0.8, 0.5), 0.27, 0.4);
  } else if (what == "jump") {  // pushing off: a quick rising swish
    mix(b, whoosh(rng, 0.28, 400, 2200, 1.5), 0, 1.0);
    mix(b, thud(140, 0.08, 0.5), 0);
  } else if (what == "duck") {  // dropping low: a short falling swish
    mix(b, rustle(rng, 0.22, 1500, 350), 0, 1.0);
    mix(b, thud(90, 0.1, 0.4), 0.15);
  } else if (what == "stand") {  // getting back up: a slower soft rise
    mix(b, rustle(rng, 0.35, 300, 1100), 0, 0.8);
  } else if (what == "untrapped") {  // the trap's spring letting go
    Buffer boing = osc(0.5, [](double t) { return 180 * (1 + 0.3 * std::exp(-5 * t) * std::sin(2 * kPi * 14 * t)); },
                       Wave::Triangle);
    attack_decay(boing, 0.002, 0.5);
    mix(b, clank(rng, 1500, 0.08), 0, 0.8);
    mix(b, boing, 0.02, 0.8);
  } else if (what == "turn") {  // a shoe squeaking round
    Buffer squeak = osc(0.12, line(0, 1700, 0.12, 2500), Wave::Triangle);
    shape(squeak, [](double t) { return std::sin(kPi * t / 0.12); });
    mix(b, squeak, 0, 0.6);
    mix(b, rustle(rng, 0.12, 2000, 3500), 0, 0.3);
  } else if (what == "flip") {  // a switch flipped
    mix(b, clank(rng, 2200 + 350 * n, 0.04), 0, 1.0);
    mix(b, clank(rng, 1400 + 200 * n, 0.06), 0.03 + 0.01 * n, 0.6);
  } else if (what == "pause") {  // two soft notes down
    b = chimes({{76, 0, 0.4}, {69, 0.15, 0.6}}, 0.2);
  } else if (what == "unpause") {  // the same two up
    b = chimes({{69, 0, 0.4}, {76, 0.15, 0.6}}, 0.2);
  } else if (what == "extralife") {  // a heartbeat, and a rising shimmer
    mix(b, thud(60, 0.15, 1.0), 0);
    mix(b, thud(55, 0.15, 0.8), 0.22);
    for (int i = 0; i < 6; ++i) mix(b, chime(midi(79 + 2 * i), 0.5, 0.6), 0.45 + 0.06 * i, 0.35);
  } else if (what == "warp") {  // a phasing sweep folding space
    Buffer s = osc(0.9, [](double t) { return 300 + 1500 * std::sin(kPi * t / 0.9); }, Wave::Saw);
    Buffer flanged = s;
    mix(flanged, resample(s, 1.003), 0, 1.0);
    svf(flanged, expo(0, 400, 0.9, 6000), 2, Mode::Band);
    shape(flanged, [](double t) { return std::sin(kPi * t / 0.9); });
    mix(b, flanged, 0, 1.0);
  } else if (what == "defuse") {  // a bomb's timer beeping slower, then powering down
    const double at[] = {0, 0.12, 0.27, 0.45};
    for (double t : at) mix(b, note(1760, 0.06, Wave::Sine, 0.002, 0.06), t, 0.5);
    Buffer down = osc(0.6, expo(0, 1200, 0.6, 120), Wave::Triangle);
    attack_decay(down, 0.01, 0.6);
    mix(b, down, 0.6, 0.6);
  } else if (what == "sonar") {  // a clean ping
    b = note(1200, 0.13, Wave::Sine, 0.004, 0.12);
  } else if (what == "sonarhazard") {  // two quick hollow blips, lower
    mix(b, note(520, 0.07, Wave::Triangle, 0.003, 0.07), 0);
    mix(b, note(520, 0.07, Wave::Triangle, 0.003, 0.07), 0.09);
    // Items.
  } else if (what == "coin") {  // a coin on the track: a glinting ring twice a second
    loop = true;
    b = silence(1.0);
    mix_wrapped(b, chime(midi(93), 0.45, 0.8), 0, 0.6);
    mix_wrapped(b, chime(midi(93), 0.45, 0.8), 0.5, 0.45);
  } else if (what == "point") {  // extra points: a soft beating chord that pulses
    loop = true;
    b = osc(1.0, constant(523), Wave::Triangle);  // whole periods in one second
    mix(b, osc(1.0, constant(527), Wave::Triangle), 0, 1.0);  // beats four times a second
    mix(b, osc(1.0, constant(784), Wave::Sine), 0, 0.5);
    shape(b, [](double t) { return 0.6 - 0.4 * std::cos(2 * kPi * 2 * t); });  // joins in a trough
  } else if (what == "itemswitch") {  // the item beep (repeats every 100 ms)
    b = note(1600, 0.05, Wave::Sine, 0.003, 0.05);
  } else if (what == "coinget") {  // picking up a coin
    b = chimes({{83, 0, 0.1}, {88, 0.07, 0.5}}, 0.8);
  } else if (what == "pointget") {  // picking up points: a sparkling run up
    b = melody({{79, 0, 0.1}, {83, 0.05, 0.1}, {86, 0.1, 0.1}, {91, 0.15, 0.35}}, Wave::Triangle);
  } else if (what == "itemget") {  // picking up an item: a rising bloop and a click
    Buffer bloop = osc(0.18, expo(0, 300, 0.18, 900), Wave::Sine);
    attack_decay(bloop, 0.005, 0.2);
    mix(b, bloop, 0, 1.0);
    mix(b, clank(rng, 2500, 0.04), 0.16, 0.4);
    // The end of a run.
  } else if (what == "respawn") {  // a swell drawn backwards, then a chime
    Buffer swell = white(rng, 0.8);
    svf(swell, expo(0, 300, 0.8, 5000), 2, Mode::Band);
    shape(swell, [](double t) { return std::pow(t / 0.8, 2); });
    mix(b, swell, 0, 0.7);
    mix(b, chime(midi(81), 0.8, 0.5), 0.78, 0.8);
  } else if (what == "gameover") {  // a slow falling minor line
    b = melody({{69, 0, 0.5}, {67, 0.45, 0.5}, {64, 0.9, 0.5}, {60, 1.35, 0.5}, {57, 1.8, 1.2}}, Wave::Triangle, 1.3);
    mix(b, note(midi(45), 2.5, Wave::Saw, 0.05, 2.5), 0, 0.3);
    b = reverb(b, 0.7, 0.4, 0.3, 0.8);
  } else if (what == "getcoins") {  // coins pouring
    for (int i = 0; i < 18; ++i)
      mix(b, chime(midi(rng.range(88, 96)), 0.3, 0.9), 1.2 * std::pow(rng.uniform(), 1.3), 0.35);
  } else if (what == "scoreposted") {  // sent: a whoosh away and three notes up
    mix(b, whoosh(rng, 0.4, 600, 4000, 2), 0, 0.5);
    mix(b, chimes({{76, 0.35, 0.3}, {81, 0.45, 0.3}, {88, 0.55, 0.6}}, 0.5), 0);
    // The tutorial.
  } else if (what == "tutorial_start") {  // your turn: a gong-like call to go
    mix(b, additive(midi(57), 1.6, {{1, 1, 1.6}, {1.5, 0.4, 1.0}, {2.1, 0.5, 0.8}, {3.2, 0.25, 0.5}}), 0);
    mix(b, chime(midi(81), 0.8, 0.6), 0.05, 0.5);
  } else if (what == "tutorial_end") {  // listen now: a doorbell's ding-dong
    b = chimes({{76, 0, 0.9}, {72, 0.35, 1.2}}, 0.3);
    // Dialogs.
  } else if (what == "dlg") {  // a message waiting: a soft ping
    b = chimes({{81, 0, 0.5}}, 0.3);
  } else if (what == "dlgstart") {  // a dialog opening: a small rise
    mix(b, whoosh(rng, 0.2, 500, 2000, 2), 0, 0.3);
    mix(b, chimes({{72, 0.05, 0.3}, {79, 0.12, 0.4}}, 0.3), 0);
  } else if (what == "dlgend") {  // a dialog closing: the same falling
    mix(b, whoosh(rng, 0.2, 2000, 500, 2), 0, 0.3);
    mix(b, chimes({{79, 0.05, 0.3}, {72, 0.12, 0.4}}, 0.3), 0);
  } else if (what == "newmotd") {  // news: a three-note jingle
    b = chimes({{74, 0, 0.3}, {78, 0.14, 0.3}, {81, 0.28, 0.7}}, 0.6);
    // Menus and the shop.
  } else if (what == "menu_move") {  // a wooden tick
    b = wood(rng, 900, 0.03);
    trim(b, 0.06);
  } else if (what == "menu_select") {  // two tones up
    b = melody({{76, 0, 0.07}, {83, 0.05, 0.12}}, Wave::Triangle);
  } else if (what == "menu_back") {  // two tones down
    b = melody({{83, 0, 0.07}, {76, 0.05, 0.12}}, Wave::Triangle);
  } else if (what == "menu_question") {  // a questioning rise
    Buffer q = osc(0.35, [](double t) { return t < 0.15 ? midi(69) : midi(69) * std::pow(2.0, 7 * (t - 0.15) / 0.2 / 12); },
                   Wave::Triangle);
    svf(q, 2500, 0.7, Mode::Low);
    attack_decay(q, 0.01, 0.5);
    b = q;
  } else if (what == "shopopen") {  // the shop's door bell
    for (int i = 0; i < 4; ++i) mix(b, chime(midi(i % 2 ? 86 : 90), 0.5, 0.9), i * 0.07, 0.5);
  } else if (what == "shopbuy") {  // the till: a bell and the drawer sliding out
    mix(b, chime(midi(91), 0.8, 0.9), 0, 0.7);
    Buffer drawer = white(rng, 0.25);
    svf(drawer, 900, 1.5, Mode::Band);
    attack_decay(drawer, 0.05, 0.25);
    mix(b, drawer, 0.12, 0.6);
    mix(b, wood(rng, 160, 0.12), 0.36, 0.8);
  } else if (what == "shopclose") {  // the bell once more and the door shutting
    mix(b, chime(midi(86), 0.5, 0.9), 0, 0.4);
    mix(b, wood(rng, 110, 0.25), 0.25, 1.0);
  } else if (what == "progress") {  // a plain tone (its pitch follows the download)
    b = note(500, 0.06, Wave::Sine, 0.004, 0.06);
  } else {
    throw std::invalid_argument("unknown cue " + what);
  }
  if (!loop) fade(b, 0.001, 0.02);
  return mono(b, level, loop);
}

}  // namespace sounds
