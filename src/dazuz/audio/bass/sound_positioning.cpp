/*
 * Turns a listener position and a source position into pan, volume and pitch for a Sound. Each
 * public call starts a Placing from its start values and may first turn the source about the
 * listener. axis then adds each axis's offset, and apply clamps the result and writes it. The
 * plain variants pass a start pan of 0, a start volume of 0 and a start pitch of 100.
 */
#include "dazuz/audio/bass/sound_positioning.h"

#include <cmath>

namespace dazuz::audio::bass::sound_positioning {
namespace {

// Pan runs from -100 to 100 and pitch is in percent, as on Sound; volume is in decibels, with 0 at
// full.
struct Placing {
  double pan, volume, pitch;
};

// Distance along one axis: moves `place` for a source below or above the
// listener on it. `pan_step` is 0 on the axes that do not pan; `drop` is the
// pitch lost for a source on the low side (behind, below), 0 where none is.
void axis(Placing& place, double listener, double source, double pan_step, double volume_step,
          double drop) {
  // For example, listener 0, source 3, pan_step 10 and volume_step 2 give pan +30 and volume -6. A
  // source at -3 gives pan -30 and volume -6, and also loses drop in pitch. An equal coordinate
  // changes nothing.
  if (source < listener) {
    double d = listener - source;
    place.pan -= d * pan_step;
    place.pitch -= drop;
    place.volume -= d * volume_step;
  } else if (source > listener) {
    double d = source - listener;
    place.pan += d * pan_step;
    place.volume -= d * volume_step;
  }
}

// Clamps, then sets what differs from the sound's reading.
void apply(Sound& handle, Placing place, bool with_pitch) {
  // Volume has no upper clamp here; Sound::volume caps the linear result at full.
  if (place.pan < -100) place.pan = -100;
  if (place.pan > 100) place.pan = 100;
  if (place.volume < -100) place.volume = -100;
  if (place.pitch < 0) place.pitch = 0;
  // The readings come from the stream's cached attributes, so a pan or pitch that has not changed
  // is not set again.
  if (handle.pan() != place.pan) handle.pan(place.pan);
  if (handle.volume() != place.volume) handle.volume(place.volume);
  if (with_pitch && handle.pitch() != place.pitch) handle.pitch(place.pitch);
}

void turn(double theta, double listener_x, double listener_y, double& x, double& y) {
  // Only a positive theta turns the source; 0, a negative angle or NaN leaves it where it is.
  if (!(theta > 0.0)) return;
  double dx = x - listener_x, dy = y - listener_y;
  // This rotates the source about the listener in the x-y plane. With theta π/2, a source at dx 1,
  // dy 0 moves to dx 0, dy 1, straight ahead.
  x = std::cos(theta) * dx - std::sin(theta) * dy + listener_x;
  y = std::sin(theta) * dx + std::cos(theta) * dy + listener_y;
}

}  // namespace

void position_sound_1d(Sound& handle, double listener_x, double source_x, double pan_step,
                       double volume_step) {
  position_sound_custom_1d(handle, listener_x, source_x, pan_step, volume_step, 0.0, 0.0);
}

void position_sound_custom_1d(Sound& handle, double listener_x, double source_x, double pan_step,
                              double volume_step, double start_pan, double start_volume) {
  // The 1D call never applies pitch, so its Placing value goes unused.
  Placing place{start_pan, start_volume, 0.0};
  axis(place, listener_x, source_x, pan_step, volume_step, 0.0);
  apply(handle, place, false);
}

void position_sound_2d(Sound& handle, double listener_x, double listener_y, double source_x,
                       double source_y, double theta, double pan_step, double volume_step,
                       double behind_pitch_decrease) {
  position_sound_custom_2d(handle, listener_x, listener_y, source_x, source_y, theta, pan_step,
                           volume_step, behind_pitch_decrease, 0.0, 0.0, 100.0);
}

void position_sound_custom_2d(Sound& handle, double listener_x, double listener_y, double source_x,
                              double source_y, double theta, double pan_step, double volume_step,
                              double behind_pitch_decrease, double start_pan, double start_volume,
                              double start_pitch) {
  Placing place{start_pan, start_volume, start_pitch};
  turn(theta, listener_x, listener_y, source_x, source_y);
  // The sign of behind_pitch_decrease is ignored, so the drop always lowers pitch.
  double drop = std::fabs(behind_pitch_decrease);
  axis(place, listener_x, source_x, pan_step, volume_step, 0.0);
  // The y axis does not pan. A source with a lower y than the listener, that is behind, loses drop
  // in pitch.
  axis(place, listener_y, source_y, 0.0, volume_step, drop);
  apply(handle, place, true);
}

void position_sound_3d(Sound& handle, double listener_x, double listener_y, double listener_z,
                       double source_x, double source_y, double source_z, double theta,
                       double pan_step, double volume_step, double behind_pitch_decrease) {
  position_sound_custom_3d(handle, listener_x, listener_y, listener_z, source_x, source_y, source_z,
                           theta, pan_step, volume_step, behind_pitch_decrease, 0.0, 0.0, 100.0);
}

void position_sound_custom_3d(Sound& handle, double listener_x, double listener_y, double listener_z,
                              double source_x, double source_y, double source_z, double theta,
                              double pan_step, double volume_step, double behind_pitch_decrease,
                              double start_pan, double start_volume, double start_pitch) {
  Placing place{start_pan, start_volume, start_pitch};
  turn(theta, listener_x, listener_y, source_x, source_y);
  double drop = std::fabs(behind_pitch_decrease);
  axis(place, listener_x, source_x, pan_step, volume_step, 0.0);
  axis(place, listener_y, source_y, 0.0, volume_step, drop);
  // A source below the listener loses drop again, so one both behind and below loses it twice.
  axis(place, listener_z, source_z, 0.0, volume_step, drop);
  apply(handle, place, true);
}

}  // namespace dazuz::audio::bass::sound_positioning
