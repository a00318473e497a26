// Our own BASS-shaped audio layer: the calls the engine makes of an audio
// library of that shape, written from what the engine expects of them, on a
// software mixer of ours (44100 Hz stereo float) with output through SDL 2.
//
// Calls answer a BOOL, 1 or 0 (or a handle, 0 on failure), and leave the reason of
// a failure in the calling thread's error code, read with BASS_ErrorGetCode.
#pragma once

#include <cstdint>

namespace platform::bass {

// ---------------------------------------------------------------------------
// Types

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using QWORD = std::uint64_t;
using BOOL = int;        // non-zero for success (no TRUE/FALSE macros of ours:
                        // toolkits define their own)
using HSTREAM = DWORD;  // a stream handle; 0 is never a valid one

// ---------------------------------------------------------------------------
// Error codes (BASS_ErrorGetCode). Our own numbering.

inline constexpr int BASS_OK = 0;
inline constexpr int BASS_ERROR_INIT = 1;      // the device is not initialised
inline constexpr int BASS_ERROR_ALREADY = 2;   // the device is already initialised
inline constexpr int BASS_ERROR_DEVICE = 3;    // no such device number
inline constexpr int BASS_ERROR_DRIVER = 4;    // the system output could not be opened
inline constexpr int BASS_ERROR_START = 5;     // the output is not started
inline constexpr int BASS_ERROR_ILLPARAM = 6;  // a parameter is not valid
inline constexpr int BASS_ERROR_ILLTYPE = 7;   // an option or attribute type is not valid
inline constexpr int BASS_ERROR_HANDLE = 8;    // not a valid stream handle
inline constexpr int BASS_ERROR_FILEOPEN = 9;  // the file could not be opened
inline constexpr int BASS_ERROR_FORMAT = 10;   // the data's format is not supported
inline constexpr int BASS_ERROR_FILEFORM = 11; // the file is damaged or not a sound file
inline constexpr int BASS_ERROR_MEM = 12;      // out of memory
inline constexpr int BASS_ERROR_NOPLAY = 13;   // the channel is not playing
inline constexpr int BASS_ERROR_POSITION = 14; // the position is not valid
inline constexpr int BASS_ERROR_NOTAVAIL = 15; // the value or action is not available
inline constexpr int BASS_ERROR_UNKNOWN = -1;  // some other failure

// A short English description of an error code, for error messages.
const char* error_description(int code);

// ---------------------------------------------------------------------------
// Configuration (BASS_SetConfig)

// Follow the system's default output device (value 1 or 0). Accepted and
// remembered; SDL's default output is what the layer opens anyway.
inline constexpr DWORD BASS_CONFIG_DEV_DEFAULT = 1;

// ---------------------------------------------------------------------------
// Devices
//
//   -1  the default output device
//    0  "no sound": nothing is output and nothing fails; streams advance
//       against the program's clock (platform::now()), so a test decides when
//       a sound ends
//    1  the default output device (SDL 2's default audio output)
// Any other number fails with BASS_ERROR_DEVICE. The output runs at 44100 Hz,
// stereo, 32-bit float, whatever rate BASS_Init is given.

BOOL BASS_SetConfig(DWORD option, DWORD value);

// Opens the device; its output runs from BASS_Start on. flags, win and clsid
// are accepted and not used. Fails with BASS_ERROR_ALREADY while a device is
// initialised.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* win, const void* clsid);

// Starts (or resumes) the output of the initialised device.
BOOL BASS_Start();

// Stops the output of the initialised device; streams keep their state.
BOOL BASS_Stop();

// 1 while the initialised device's output is started, else 0.
BOOL BASS_IsStarted();

// Closes the device, so BASS_Init can open one again. The engine never calls
// it; tests and shut-down code may.
BOOL BASS_Free();

// The device BASS_Init opened (0 or 1), or -1 when none is initialised.
int BASS_GetDevice();

// The error code of the calling thread's last call (BASS_OK after a success).
int BASS_ErrorGetCode();

// ---------------------------------------------------------------------------
// Streams
//
// (Stream creation, playback, position, attributes and length come here.)

}  // namespace platform::bass
