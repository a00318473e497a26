/*
 * Gives the tools namespace the engine's sound positioning: each of the six functions passes its
 * handle and every argument, in the same order, to the engine function of the same name. No value
 * is changed, checked or clamped here, so ranges, rounding and defaults are all the engine's. The
 * custom forms differ from the plain ones only in taking the starting pan, volume and, for 2d and
 * 3d, pitch explicitly.
 */
#include "tools/sound_positioning.h"

#include "dazuz/audio/bass/sound_positioning.h"

namespace tools {

namespace engine = dazuz::audio::bass::sound_positioning;

// The line forms take only x positions and have no pitch parameter, so nothing about pitch is
// passed on.
void position_sound_custom_1d(Sound& handle, double listener_x, double source_x, double pan_step,
                              double volume_step, double start_pan, double start_volume) {
  engine::position_sound_custom_1d(handle, listener_x, source_x, pan_step, volume_step, start_pan, start_volume);
}

void position_sound_1d(Sound& handle, double listener_x, double source_x, double pan_step, double volume_step) {
  engine::position_sound_1d(handle, listener_x, source_x, pan_step, volume_step);
}

// theta and behind_pitch_decrease go on unchanged; how they bend pan, volume and pitch is decided
// by the engine alone.
void position_sound_custom_2d(Sound& handle, double listener_x, double listener_y, double source_x,
                              double source_y, double theta, double pan_step, double volume_step,
                              double behind_pitch_decrease, double start_pan, double start_volume,
                              double start_pitch) {
  engine::position_sound_custom_2d(handle, listener_x, listener_y, source_x, source_y, theta, pan_step,
                                   volume_step, behind_pitch_decrease, start_pan, start_volume, start_pitch);
}

void position_sound_2d(Sound& handle, double listener_x, double listener_y, double source_x, double source_y,
                       double theta, double pan_step, double volume_step, double behind_pitch_decrease) {
  engine::position_sound_2d(handle, listener_x, listener_y, source_x, source_y, theta, pan_step, volume_step,
                            behind_pitch_decrease);
}

// Thirteen doubles follow the handle in the engine's own order; since every one is a double,
// swapping two parameters here would compile and silently exchange their values.
void position_sound_custom_3d(Sound& handle, double listener_x, double listener_y, double listener_z,
                              double source_x, double source_y, double source_z, double theta, double pan_step,
                              double volume_step, double behind_pitch_decrease, double start_pan,
                              double start_volume, double start_pitch) {
  engine::position_sound_custom_3d(handle, listener_x, listener_y, listener_z, source_x, source_y, source_z,
                                   theta, pan_step, volume_step, behind_pitch_decrease, start_pan, start_volume,
                                   start_pitch);
}

void position_sound_3d(Sound& handle, double listener_x, double listener_y, double listener_z, double source_x,
                       double source_y, double source_z, double theta, double pan_step, double volume_step,
                       double behind_pitch_decrease) {
  engine::position_sound_3d(handle, listener_x, listener_y, listener_z, source_x, source_y, source_z, theta,
                            pan_step, volume_step, behind_pitch_decrease);
}

}  // namespace tools
