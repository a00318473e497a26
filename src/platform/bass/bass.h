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
// A stream decodes a sound file (Ogg Vorbis, WAV, FLAC, MP3 and whatever else
// libsndfile reads; mono or stereo) as it plays, so its decoded audio stays
// within a fixed bound whatever the file's length. Byte positions and lengths
// count 16-bit samples: frames x channels x 2, whatever the file holds.
//
// States: a new stream is stopped at its start. Play starts it (or continues
// it where it was paused or stopped); a stream that plays to its end without
// looping stops there, and playing it again starts from the beginning.
//
// On device 0 ("no sound") playing streams advance against platform::now()
// while the output is started: every stream call first brings them up to the
// clock, so a test that moves its manual clock decides when a sound ends.
// Streams belong to the device: BASS_Free frees them all.

// Creation flags (BASS_StreamCreateFile) and channel flags (BASS_ChannelFlags).
inline constexpr DWORD BASS_SAMPLE_LOOP = 0x4;       // loop at the end
inline constexpr DWORD BASS_UNICODE = 0x80000000u;   // the file name is a wchar_t string

// Position and length modes: only bytes.
inline constexpr DWORD BASS_POS_BYTE = 0;

// Attributes (BASS_ChannelGetAttribute / BASS_ChannelSetAttribute), all held
// as 32-bit floats.
//   FREQ  the playback rate in Hz; setting 0 returns to the stream's own rate
//         (reading then gives that rate). Played between 1 Hz and 16 x 44100 Hz.
//   VOL   linear volume, 0 silent, 1 full; values above 1 amplify, below 0
//         are taken as 0.
//   PAN   balance, -1 full left, 0 centre, 1 full right; kept within -1..1.
inline constexpr DWORD BASS_ATTRIB_FREQ = 1;
inline constexpr DWORD BASS_ATTRIB_VOL = 2;
inline constexpr DWORD BASS_ATTRIB_PAN = 3;

// BASS_ChannelIsActive answers.
inline constexpr DWORD BASS_ACTIVE_STOPPED = 0;
inline constexpr DWORD BASS_ACTIVE_PLAYING = 1;
inline constexpr DWORD BASS_ACTIVE_PAUSED = 3;

// What the QWORD and DWORD answers hold on failure.
inline constexpr QWORD BASS_QWORD_ERROR = ~QWORD{0};
inline constexpr DWORD BASS_DWORD_ERROR = ~DWORD{0};

// Creates a stream, stopped at its start.
//   mem 0: `file` names a file (UTF-8 char string, or wchar_t string with
//          BASS_UNICODE); `offset` bytes into it, `length` bytes long (0: to
//          the end of the file).
//   mem non-zero: `file` points at `length` bytes of a whole sound file in
//          memory, from `offset`. The memory is read as the stream plays: the
//          caller keeps it alive and unchanged until the stream is freed.
// Flags: BASS_SAMPLE_LOOP, BASS_UNICODE; others are ignored. Answers the
// handle, or 0 with BASS_ERROR_INIT (no device), BASS_ERROR_ILLPARAM,
// BASS_ERROR_FILEOPEN, BASS_ERROR_FILEFORM (not a sound file, or damaged) or
// BASS_ERROR_FORMAT (more than two channels, or too long to play).
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags);

// Stops and frees the stream; its handle is then no longer valid.
BOOL BASS_StreamFree(HSTREAM handle);

// Starts the stream, or continues it from where it was paused or stopped;
// `restart` non-zero starts from the beginning. Answers 1 when it is already
// playing. Fails with BASS_ERROR_START while the output is stopped.
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
// Pauses a playing stream; BASS_ERROR_NOPLAY when it is not playing.
BOOL BASS_ChannelPause(DWORD handle);
// Stops the stream where it is (the position is kept).
BOOL BASS_ChannelStop(DWORD handle);
// BASS_ACTIVE_STOPPED, _PLAYING or _PAUSED (STOPPED for an invalid handle,
// with the error code set).
DWORD BASS_ChannelIsActive(DWORD handle);

// The play position in bytes, or BASS_QWORD_ERROR.
QWORD BASS_ChannelGetPosition(DWORD handle, DWORD mode);
// Moves the play position (rounded down to a whole frame); a position beyond
// the length fails with BASS_ERROR_POSITION.
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode);
// The decoded length in bytes, or BASS_QWORD_ERROR.
QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode);

// Changes the flags in `mask` to their values in `flags` (only
// BASS_SAMPLE_LOOP can change); answers the flags now set, or BASS_DWORD_ERROR.
DWORD BASS_ChannelFlags(DWORD handle, DWORD flags, DWORD mask);

BOOL BASS_ChannelGetAttribute(DWORD handle, DWORD attrib, float* value);
// A value that is not a number, or a negative rate, fails with BASS_ERROR_ILLPARAM.
BOOL BASS_ChannelSetAttribute(DWORD handle, DWORD attrib, float value);

}  // namespace platform::bass
