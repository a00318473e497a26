// Sound sources shared by several families: impacts, sweeps, chimes, the
// horse's voice, shards and sparks.
#pragma once

#include "dsp.h"

namespace sounds {

// A low body thud, pitched down as it settles.
Buffer thud(double f, double length, double level);
// A deep boom falling from f0 to f1.
Buffer boom(double f0, double f1, double length);
// Air moving: band-passed noise sweeping from f0 to f1, swelling and fading.
Buffer whoosh(Rng& rng, double length, double f0, double f1, double q = 2.0);
// A struck bell or chime at f (bright: more upper partials).
Buffer chime(double f, double length, double bright = 0.5);
// A plain note with a quick attack and a decay (seconds to -60 dB).
Buffer note(double f, double length, Wave wave, double attack, double decay);
// Grains of grit (crunch of dirt, gravel, debris), spread over `length`.
Buffer crunch(Rng& rng, double length, int grains, double lo, double hi, double level);
// Pieces of rock clattering down.
Buffer debris(Rng& rng, double length, int pieces);
// Shards of glass ringing as they fall.
Buffer shards(Rng& rng, double length, int pieces);
// An explosion: a crack, a boom and rumbling debris.
Buffer explosion(Rng& rng, double length);
// Hot hissing (something burning).
Buffer sizzle(Rng& rng, double length);
// An electric discharge: buzzing, crackling noise.
Buffer zap(Rng& rng, double length);
// A knock on wood (a door, a plank) whose body resonates at f.
Buffer wood(Rng& rng, double f, double decay);
// A clank of metal at f.
Buffer clank(Rng& rng, double f, double decay);
// A horse's voice: a buzzing tone through the formants of a long muzzle,
// with vibrato, following the pitch curve.
Buffer neigh(Rng& rng, double length, const Curve& pitch);

}  // namespace sounds
