// Places one playing sound around a listener: from the two positions it
// computes pan, volume and pitch and writes them to the sound. x grows to the
// listener's right, y ahead, z upwards; every unit of distance on each axis
// costs volume_step dB, every unit on x moves the pan by pan_step, a source
// behind (and, in space, lower) loses |behind_pitch_decrease| percent of
// pitch. theta > 0 turns the source about the listener, counterclockwise.
//
// The handle is any sound with pan(), volume(), pitch() readers and
// pan(v), volume(v), pitch(v) writers (the engine's Sound); a value is written
// only when it differs from what the sound reports, and the one-dimensional
// forms never touch the pitch.
#pragma once

namespace tools {

// The values a placement computes.
struct Placement {
  double pan;
  double volume;
  double pitch;
};

// The computation in space; the plane and the line are this with the missing
// axes level (and no turn on the line).
Placement compute_position(double listener_x, double listener_y, double listener_z, double source_x,
                           double source_y, double source_z, double theta, double pan_step,
                           double volume_step, double behind_pitch_decrease, double start_pan,
                           double start_volume, double start_pitch);

namespace detail {
template <class H>
void write_placement(H& handle, const Placement& p, bool with_pitch) {
  if (handle.pan() != p.pan) handle.pan(p.pan);
  if (handle.volume() != p.volume) handle.volume(p.volume);
  if (with_pitch && handle.pitch() != p.pitch) handle.pitch(p.pitch);
}
}  // namespace detail

template <class H>
void position_sound_custom_1d(H& handle, double listener_x, double source_x, double pan_step,
                              double volume_step, double start_pan, double start_volume) {
  detail::write_placement(handle,
                          compute_position(listener_x, 0, 0, source_x, 0, 0, 0.0, pan_step, volume_step,
                                           0, start_pan, start_volume, 100.0),
                          false);
}

template <class H>
void position_sound_1d(H& handle, double listener_x, double source_x, double pan_step, double volume_step) {
  position_sound_custom_1d(handle, listener_x, source_x, pan_step, volume_step, 0.0, 0.0);
}

template <class H>
void position_sound_custom_2d(H& handle, double listener_x, double listener_y, double source_x, double source_y,
                              double theta, double pan_step, double volume_step, double behind_pitch_decrease,
                              double start_pan, double start_volume, double start_pitch) {
  detail::write_placement(handle,
                          compute_position(listener_x, listener_y, 0, source_x, source_y, 0, theta, pan_step,
                                           volume_step, behind_pitch_decrease, start_pan, start_volume,
                                           start_pitch),
                          true);
}

template <class H>
void position_sound_2d(H& handle, double listener_x, double listener_y, double source_x, double source_y,
                       double theta, double pan_step, double volume_step, double behind_pitch_decrease) {
  position_sound_custom_2d(handle, listener_x, listener_y, source_x, source_y, theta, pan_step, volume_step,
                           behind_pitch_decrease, 0.0, 0.0, 100.0);
}

template <class H>
void position_sound_custom_3d(H& handle, double listener_x, double listener_y, double listener_z,
                              double source_x, double source_y, double source_z, double theta,
                              double pan_step, double volume_step, double behind_pitch_decrease,
                              double start_pan, double start_volume, double start_pitch) {
  detail::write_placement(handle,
                          compute_position(listener_x, listener_y, listener_z, source_x, source_y, source_z,
                                           theta, pan_step, volume_step, behind_pitch_decrease, start_pan,
                                           start_volume, start_pitch),
                          true);
}

template <class H>
void position_sound_3d(H& handle, double listener_x, double listener_y, double listener_z, double source_x,
                       double source_y, double source_z, double theta, double pan_step, double volume_step,
                       double behind_pitch_decrease) {
  position_sound_custom_3d(handle, listener_x, listener_y, listener_z, source_x, source_y, source_z, theta,
                           pan_step, volume_step, behind_pitch_decrease, 0.0, 0.0, 100.0);
}

}  // namespace tools
