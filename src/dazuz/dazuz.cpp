/*
 * Keeps the engine's process-wide state and drives it. initialize starts the windowing adapter and
 * the chosen audio back-end, show_window opens the window the pump needs, and process_events
 * rebuilds the per-frame key fields from the fetched events, then refreshes the window and gives
 * the back-end its update. The key queries only read what the last pump left in
 * current_key_pressed, current_key_released and keys_held. quit and every end path of the pump
 * need a back-end object to exist.
 */
#include "dazuz/dazuz.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "dazuz/audio/bass/bass.h"
#include "dazuz/audio/openal/openal.h"
#include "platform/system.h"

namespace dazuz {

Window* window = nullptr;
const audio::BackendPackage* audio_backend = nullptr;
std::unique_ptr<audio::AudioBackend> audio_backend_class;
bool running = false;
int current_key_pressed = K_NONE;
int current_key_released = K_NONE;
KeyboardSnapshot keys_held;
KeyboardSnapshot old_keys_held;
bool altkey = false;
bool f4key = false;

namespace {

platform::window::Adapter& windowing() { return platform::window::adapter(); }

// Resolves the running executable through /proc/self/exe; when that link cannot be resolved it
// falls back to the working directory.
std::string program_folder() {
  std::error_code ec;
  auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (!ec) return exe.parent_path().string();
  return std::filesystem::current_path().string();
}

// The orderly end of a window close or Alt+F4: not an error.
[[noreturn]] void end_engine() {
  // Reached only from process_events, which has already checked for a back-end, so quit here does
  // not throw.
  running = false;
  quit();
  platform::end_process(0);
}

bool on_windows() { return platform::platform_name() == "Windows"; }

// The text is appended as given, so the caller supplies the separator; an unset PATH becomes just
// the text.
void append_to_path(const std::string& text) {
  const char* path = std::getenv("PATH");
  std::string value = (path ? path : "") + text;
  setenv("PATH", value.c_str(), 1);
}

// Snapshots are indexed by scancode, so the key code is translated first.
bool held(const KeyboardSnapshot& snapshot, int key_code) {
  return snapshot.held(windowing().scancode_from_key(key_code));
}

// True at the first key that passes and false for an empty list, so keys_up means any key up, not
// all of them.
template <class Test>
bool any_of(const std::vector<int>& key_codes, Test test) {
  for (int key : key_codes) {
    if (test(key)) return true;
  }
  return false;
}

}  // namespace

const std::string& os_bit() {
  // Decided by pointer size: 8-byte pointers give "64bit".
  static const std::string word = sizeof(void*) == 8 ? "64bit" : "32bit";
  return word;
}

const std::string& openal_dll_path() {
  // Built once on the first call; later calls return the same string even if the working directory
  // changes.
  static const std::string path =
      (std::filesystem::path(program_folder()) / "lib" / os_bit()).string();
  return path;
}

void reset_state() {
  window = nullptr;
  audio_backend = nullptr;
  audio_backend_class.reset();
  running = false;
  current_key_pressed = K_NONE;
  current_key_released = K_NONE;
  keys_held = KeyboardSnapshot();
  old_keys_held = KeyboardSnapshot();
  altkey = false;
  f4key = false;
}

void initialize(int audiobackend) {
  // Checked before the windowing library starts, so an unknown kind changes nothing.
  if (audiobackend != AudioBackend::OPENAL && audiobackend != AudioBackend::BASS &&
      audiobackend != AudioBackend::FMOD) {
    throw AudioBackendException("Unknown audio backend " + std::to_string(audiobackend) + ".");
  }
  windowing().init();
  if (audiobackend == AudioBackend::OPENAL) {
    // OpenAL Soft is linked by name here; only a Windows build looks for the
    // library in the engine's own folder.
    if (on_windows()) append_to_path(";" + openal_dll_path());
    // audio_backend is set only after initialize returns, so a failing back-end leaves it
    // unchanged.
    audio_backend_class = std::make_unique<audio::openal::OpenALAudioBackend>();
    audio_backend_class->initialize();
    audio_backend = &audio::openal::package();
  }
  if (audiobackend == AudioBackend::BASS) {
    audio_backend_class = std::make_unique<audio::bass::BassAudioBackend>();
    audio_backend_class->initialize();
    audio_backend = &audio::bass::package();
  }
  if (audiobackend == AudioBackend::FMOD) {
    throw AudioBackendException("FMOD backend not implemented yet.");
  }
  running = true;
}

void quit() {
  // The state variables are left as they are; reset_state clears them.
  if (!audio_backend_class) throw RuntimeError("quit needs a started engine: call initialize first");
  audio_backend_class->quit();
  windowing().quit();
}

Window* show_window(const std::string& title, std::pair<int, int> size) {
  window = windowing().open_window(size.first, size.second);
  windowing().set_caption(*window, title);
  return window;
}

const audio::BackendPackage& backend_package() {
  if (audio_backend == nullptr) throw RuntimeError("No audio backend: call dazuz::initialize first");
  return *audio_backend;
}

void post_event(const Event& event) { windowing().push_event(event); }

std::vector<Event> process_events() {
  if (!audio_backend_class) throw RuntimeError("process_events needs a started engine: call initialize first");
  if (window == nullptr) throw RuntimeError("process_events needs a window: call show_window first");
  auto& win = windowing();
  // SIGINT or SIGTERM: the same orderly end as a window close.
  if (platform::end_requested()) end_engine();

  // Cleared on every pump, so a press or release is reported for one frame only.
  current_key_pressed = K_NONE;
  current_key_released = K_NONE;
  // Taken before fetching, so each KEYDOWN is compared with the keyboard as the frame began.
  old_keys_held = keys_held;

  std::vector<Event> events = win.fetch_events();
  // Keys let go earlier in this frame: on a slow turn a key can go up and
  // down again between two pumps, and the held snapshot of the last frame
  // would hide that second press.
  std::vector<int> released_now;
  for (const Event& event : events) {
    if (event.type == QUIT) end_engine();
    // Updated per event, so a frame with no events keeps the previous snapshot.
    keys_held = win.keyboard_snapshot();
    if (event.type == KEYDOWN) {
      if (on_windows()) {
        if (event.key == K_RALT || event.key == K_LALT) altkey = true;
        else if (event.key == K_F4) f4key = true;
      }
      // Example: A is held at frame start, then goes up and down within this frame. Its KEYUP puts
      // A in released_now, so the later KEYDOWN still counts as fresh.
      const bool fresh = !held(old_keys_held, event.key) ||
                         std::find(released_now.begin(), released_now.end(), event.key) != released_now.end();
      // On the first frame the old snapshot is empty, so no press is reported; repeats are
      // skipped, and a later press in the same frame overwrites an earlier one.
      if (!old_keys_held.empty() && !event.repeat && fresh) current_key_pressed = event.key;
    }
    if (event.type == KEYUP) {
      if (on_windows()) {
        if (event.key == K_RALT || event.key == K_LALT) altkey = false;
        else if (event.key == K_F4) f4key = false;
      }
      // Only the last release of the frame is kept.
      current_key_released = event.key;
      released_now.push_back(event.key);
    }
  }
  // The flags can go stale while the window lacks the keyboard: Alt must
  // really be down now.
  if (altkey && f4key && (win.modifier_state() & KMOD_ALT) != 0) end_engine();

  win.refresh();
  // The back-end's update runs once per pump.
  audio_backend_class->update_audio_system();
  return events;
}

// Only the single key stored by the pump can match, so of two keys pressed in one frame just the
// later one is reported.
bool key_pressed(int key_code) { return current_key_pressed == key_code; }

bool keys_pressed(const std::vector<int>& key_codes) {
  return any_of(key_codes, [](int key) { return key_pressed(key); });
}

bool key_released(int key_code) { return current_key_released == key_code; }

bool keys_released(const std::vector<int>& key_codes) {
  return any_of(key_codes, [](int key) { return key_released(key); });
}

bool key_down(int key_code) { return held(keys_held, key_code); }

bool keys_down(const std::vector<int>& key_codes) {
  return any_of(key_codes, [](int key) { return key_down(key); });
}

// Before the first snapshot nothing is held, so every key counts as up.
bool key_up(int key_code) { return !key_down(key_code); }

bool keys_up(const std::vector<int>& key_codes) {
  return any_of(key_codes, [](int key) { return key_up(key); });
}

// Non-zero only if some bit of key_mod is set in the modifier state at the moment of the call.
int get_key_mods(int key_mod) { return windowing().modifier_state() & key_mod; }

}  // namespace dazuz
