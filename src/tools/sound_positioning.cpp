#include "tools/sound_positioning.h"

#include <cmath>

namespace tools {

Placement compute_position(double listener_x, double listener_y, double listener_z, double source_x,
                           double source_y, double source_z, double theta, double pan_step,
                           double volume_step, double behind_pitch_decrease, double start_pan,
                           double start_volume, double start_pitch) {
  double pan = start_pan;
  double volume = start_volume;
  double pitch = start_pitch;
  const double pitch_loss = std::fabs(behind_pitch_decrease);

  if (theta > 0.0) {
    const double dx = source_x - listener_x;
    const double dy = source_y - listener_y;
    source_x = std::cos(theta) * dx - std::sin(theta) * dy + listener_x;
    source_y = std::sin(theta) * dx + std::cos(theta) * dy + listener_y;
  }

  if (source_x < listener_x) {
    const double delta = listener_x - source_x;
    pan -= delta * pan_step;
    volume -= delta * volume_step;
  }
  if (source_x > listener_x) {
    const double delta = source_x - listener_x;
    pan += delta * pan_step;
    volume -= delta * volume_step;
  }

  if (source_y < listener_y) {
    pitch -= pitch_loss;
    volume -= (listener_y - source_y) * volume_step;
  } else if (source_y > listener_y) {
    volume -= (source_y - listener_y) * volume_step;
  }

  if (source_z < listener_z) {
    pitch -= pitch_loss;
    volume -= (listener_z - source_z) * volume_step;
  } else if (source_z > listener_z) {
    volume -= (source_z - listener_z) * volume_step;
  }

  if (pan < -100) pan = -100;
  if (pan > 100) pan = 100;
  if (volume < -100) volume = -100;
  if (pitch < 0) pitch = 0;
  return {pan, volume, pitch};
}

}  // namespace tools
