// The layer's software mixer: what the device asks for output, and how the
// device tells it which output is current.
#pragma once

namespace platform::bass::mixer {

// Device numbers as the device layer reports them.
inline constexpr int kNoDevice = -1;  // nothing initialised
inline constexpr int kNoSound = 0;    // "no sound": no output, streams follow the clock
inline constexpr int kOutput = 1;     // SDL 2's default output

// Fills `frames` frames of interleaved stereo float samples at 44100 Hz.
// Called from the output's audio thread; locks internally.
void render(float* interleaved_stereo, int frames);

// Which device is current. Called by the device layer on init (before the
// output opens: state the mixer makes on first use here outlives the output's
// audio thread at exit) and on free.
void set_device(int device);
int device();

}  // namespace platform::bass::mixer
