// Pan, volume and pitch of a Sound from where its source lies relative to a
// listener, in one, two or three dimensions. x runs left to right, y back to
// front, z down to up. Pan follows the x offset (pan_step per unit); volume
// falls by volume_step decibels per unit of distance on each axis; pitch drops
// by |behind_pitch_decrease| for a source behind, and again for one below.
// Results are clamped (pan -100..100, volume >= -100, pitch >= 0) and set only
// where they differ from the sound's current reading. No state.
#pragma once

#include "dazuz/audio/bass/sound.h"

namespace dazuz::audio::bass::sound_positioning {

void position_sound_1d(Sound& handle, double listener_x, double source_x, double pan_step,
                       double volume_step);

// x only: pan and volume; the pitch is left alone.
void position_sound_custom_1d(Sound& handle, double listener_x, double source_x, double pan_step,
                              double volume_step, double start_pan, double start_volume);

void position_sound_2d(Sound& handle, double listener_x, double listener_y, double source_x,
                       double source_y, double theta, double pan_step, double volume_step,
                       double behind_pitch_decrease);

// theta (radians) turns the source about the listener first, when above 0.
void position_sound_custom_2d(Sound& handle, double listener_x, double listener_y, double source_x,
                              double source_y, double theta, double pan_step, double volume_step,
                              double behind_pitch_decrease, double start_pan, double start_volume,
                              double start_pitch);

void position_sound_3d(Sound& handle, double listener_x, double listener_y, double listener_z,
                       double source_x, double source_y, double source_z, double theta,
                       double pan_step, double volume_step, double behind_pitch_decrease);

// theta turns the source in the x-y plane only.
void position_sound_custom_3d(Sound& handle, double listener_x, double listener_y, double listener_z,
                              double source_x, double source_y, double source_z, double theta,
                              double pan_step, double volume_step, double behind_pitch_decrease,
                              double start_pan, double start_volume, double start_pitch);

}  // namespace dazuz::audio::bass::sound_positioning
