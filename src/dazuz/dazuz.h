// The engine: its state (namespace-level, one set per process), start-up and
// shut-down, the window, the per-frame event pump and the keyboard queries.
// It also gathers the names the rest of the program reaches through it: the
// windowing library's key codes, modifier masks and event types (K_...,
// KMOD_..., QUIT, KEYDOWN, KEYUP), the audio package, the speech object and
// the version.
//
// Calling order: initialize, show_window, then process_events once per frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dazuz/audio/audio.h"
#include "dazuz/errors.h"
#include "dazuz/output.h"
#include "dazuz/packfile.h"
#include "dazuz/ui/ui.h"
#include "dazuz/utils/utils.h"
#include "dazuz/version_.h"
#include "platform/keycodes.h"
#include "platform/window.h"

namespace dazuz {

using namespace platform::keys;  // K_..., KMOD_..., QUIT, KEYDOWN, KEYUP, ...
using platform::window::Event;
using platform::window::KeyboardSnapshot;
using platform::window::Window;

// The resource pack's names, under the engine's own.
using packfile::LoadPolicy;
using packfile::ResourceFile;
using packfile::ResourceFileItem;
using packfile::ResourceFileVersion;

inline constexpr std::string_view version_ = "1.1.1+2.g1a86dbb";

// The kinds of audio back-end initialize takes (plain integers). Not the
// abstract back-end, which is dazuz::audio::AudioBackend.
struct AudioBackend {
  static constexpr int OPENAL = 0;
  static constexpr int BASS = 1;
  static constexpr int FMOD = 2;
};

// ---------------------------------------------------------------------------
// Engine state

// The window show_window opened last, or nullptr.
extern Window* window;
// The package of the back-end initialize chose, or nullptr.
extern const audio::BackendPackage* audio_backend;
// The back-end object initialize made, or nullptr.
extern std::unique_ptr<audio::AudioBackend> audio_backend_class;
// True once initialize has finished; false again when the pump ends the process.
extern bool running;
// The key pressed / released in the current frame, -1 when none.
extern int current_key_pressed;
extern int current_key_released;
// The keyboard when the last event was handled, and as the current frame began.
extern KeyboardSnapshot keys_held;
extern KeyboardSnapshot old_keys_held;
// Alt and F4 as followed from key events (on Windows only).
extern bool altkey;
extern bool f4key;

// The running program's bitness word, "64bit" or "32bit".
const std::string& os_bit();
// The folder of the OpenAL library for this bitness: the program's own folder
// (links resolved) joined with "lib" and os_bit().
const std::string& openal_dll_path();

// Puts every variable above back to its initial value (no back-end, no
// window, nothing held). Changes nothing outside the engine.
void reset_state();

// ---------------------------------------------------------------------------
// Start-up and shut-down

// Starts the windowing library and the chosen back-end, then sets running.
// Refuses an unknown kind with AudioBackendException before anything
// changes; FMOD is refused with "FMOD backend not implemented yet." after
// the windowing library started.
// A back-end's own failure reaches the caller unchanged, with
// audio_backend_class already holding the new object.
void initialize(int audiobackend = AudioBackend::BASS);

// The back-end's quit, then the windowing library's complete shut-down.
// Needs a back-end: before initialize it throws RuntimeError.
void quit();

// Opens the window (a plain one at `size`, width by height) captioned
// `title` and returns it; `window` then holds it.
Window* show_window(const std::string& title = "DazuzGame", std::pair<int, int> size = {640, 480});

// The back-end package in use; throws RuntimeError before initialize.
const audio::BackendPackage& backend_package();

// Posts an event into the windowing library's queue; the pump hands it out
// like any other.
void post_event(const Event& event);

// ---------------------------------------------------------------------------
// The event pump and the keyboard

// Pumps one frame: handles every waiting event in order, keeps the keyboard
// state, ends the process on a window close (and Alt+F4 on Windows), refreshes
// the window, gives the back-end its per-frame turn and returns the events.
// Needs initialize and show_window first (RuntimeError otherwise).
std::vector<Event> process_events();

bool key_pressed(int key_code);
bool keys_pressed(const std::vector<int>& key_codes);
bool key_released(int key_code);
bool keys_released(const std::vector<int>& key_codes);
// Held / not held as the last handled event left the keyboard. Before the
// first snapshot nothing counts as held.
bool key_down(int key_code);
bool keys_down(const std::vector<int>& key_codes);
bool key_up(int key_code);
bool keys_up(const std::vector<int>& key_codes);
// The live modifier state combined with `key_mod` (KMOD_... bits).
int get_key_mods(int key_mod);

}  // namespace dazuz
