// The device half of the BASS-shaped layer: opening, starting and stopping
// the output, the error code, and the test seam over those calls.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/bass/bass.h"
#include "platform/bass/decode_cache.h"
#include "platform/bass/mixer.h"
#include "platform/bass/testing.h"

namespace platform::bass {
namespace {

// The SDL output is asked for 44100 Hz stereo float, 512 frames per callback.
constexpr int kOutputRate = 44100;
constexpr int kBufferFrames = 512;

// Per thread, so a call's code is read back on the thread that made it; every path of the BASS
// calls below sets it through fail or succeed, except the injected-free BASS_IsStarted and
// BASS_GetDevice.
thread_local int last_error = BASS_OK;

BOOL fail(int code) {
  last_error = code;
  return 0;
}

BOOL succeed() {
  last_error = BASS_OK;
  return 1;
}

struct DeviceState {
  std::mutex lock;
  int device = mixer::kNoDevice;  // as BASS_GetDevice answers
  SDL_AudioDeviceID output = 0;   // 0 while no SDL output is open
  bool started = false;
  DWORD follow_default = 0;
  bool exit_hook_registered = false;
  // Test seam.
  std::map<testing::Call, std::deque<int>> failures;
  std::vector<std::string> calls;
  std::map<testing::Call, int> counts;
  // When set, BASS_Init with the default or output device opens no SDL output and runs the mixer
  // silent.
  bool silent_default = false;
};

DeviceState& state() {
  static DeviceState s;
  return s;
}

// Records the call; answers the injected failure code, or BASS_OK.
int enter(DeviceState& s, testing::Call call, std::string text) {
  // Every call is logged and counted, even one that an injected code then fails.
  s.calls.push_back(std::move(text));
  ++s.counts[call];
  auto it = s.failures.find(call);
  if (it == s.failures.end() || it->second.empty()) return BASS_OK;
  int code = it->second.front();
  it->second.pop_front();
  return code;
}

void output_callback(void*, Uint8* stream, int len) {
  // len is in bytes: a 512-frame buffer is 512 frames times 2 channels times 4 bytes, 4096 bytes,
  // so the mixer is asked for 512 frames.
  mixer::render(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

void close_output(DeviceState& s) {
  if (s.output == 0) return;
  SDL_CloseAudioDevice(s.output);
  // Balances the SDL_InitSubSystem in open_output, so each open and close pair leaves SDL's audio
  // subsystem count as it found it.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.output = 0;
}

// The audio thread must not outlive the mixer's state at exit. The mixer has
// made its state before this is registered (set_device runs first), so this
// runs before that state is destroyed.
void close_output_at_exit() {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  close_output(s);
}

bool open_output(DeviceState& s) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = kOutputRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = output_callback;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware takes, so the
  // callback always sees 44100 Hz stereo float.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    // Undoes the subsystem init so a failed open leaves no audio reference behind.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  s.output = id;
  // Registered once for the process, however often the device is freed and initialised again.
  if (!s.exit_hook_registered) {
    std::atexit(close_output_at_exit);
    s.exit_hook_registered = true;
  }
  // SDL opens it paused: BASS_Start runs it.
  return true;
}

// Pointers are logged only as set or null, so the call log stays the same from run to run.
const char* pointer_word(const void* p) { return p ? "set" : "null"; }

}  // namespace

const char* error_description(int code) {
  switch (code) {
    case BASS_OK: return "no error";
    case BASS_ERROR_INIT: return "the output device is not initialised";
    case BASS_ERROR_ALREADY: return "the output device is already initialised";
    case BASS_ERROR_DEVICE: return "no such output device";
    case BASS_ERROR_DRIVER: return "the system audio output could not be opened";
    case BASS_ERROR_START: return "the output is not started";
    case BASS_ERROR_ILLPARAM: return "a parameter is not valid";
    case BASS_ERROR_ILLTYPE: return "an option or attribute type is not valid";
    case BASS_ERROR_HANDLE: return "not a valid stream handle";
    case BASS_ERROR_FILEOPEN: return "the file could not be opened";
    case BASS_ERROR_FORMAT: return "the sound format is not supported";
    case BASS_ERROR_FILEFORM: return "the data is damaged or not a sound file";
    case BASS_ERROR_MEM: return "out of memory";
    case BASS_ERROR_NOPLAY: return "the channel is not playing";
    case BASS_ERROR_POSITION: return "the position is not valid";
    case BASS_ERROR_NOTAVAIL: return "not available";
    default: return "unknown audio error";
  }
}

BOOL BASS_SetConfig(DWORD option, DWORD value) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  int injected = enter(s, testing::Call::SetConfig,
                       "BASS_SetConfig(" + std::to_string(option) + ", " + std::to_string(value) + ")");
  if (injected != BASS_OK) return fail(injected);
  if (option != BASS_CONFIG_DEV_DEFAULT) return fail(BASS_ERROR_ILLTYPE);
  s.follow_default = value;
  return succeed();
}

BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* win, const void* clsid) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  int injected = enter(s, testing::Call::Init,
                       "BASS_Init(" + std::to_string(device) + ", " + std::to_string(freq) + ", " +
                           std::to_string(flags) + ", " + pointer_word(win) + ", " +
                           pointer_word(clsid) + ")");
  if (injected != BASS_OK) return fail(injected);
  // -1, the default device, is accepted alongside the mixer's two device numbers; anything else
  // fails.
  if (device != -1 && device != mixer::kNoSound && device != mixer::kOutput) {
    return fail(BASS_ERROR_DEVICE);
  }
  // A second Init fails until BASS_Free has run.
  if (s.device != mixer::kNoDevice) return fail(BASS_ERROR_ALREADY);

  bool silent = device == mixer::kNoSound || s.silent_default;
  // The mixer learns its device before any output exists (see close_output_at_exit).
  mixer::set_device(silent ? mixer::kNoSound : mixer::kOutput);
  // On failure the mixer's device goes back to none, so the state matches an Init that never
  // happened.
  if (!silent && !open_output(s)) {
    mixer::set_device(mixer::kNoDevice);
    return fail(BASS_ERROR_DRIVER);
  }
  // -1 is recorded as the output device, so after a default Init BASS_GetDevice answers kOutput,
  // even when silent_default kept the output closed.
  s.device = device == mixer::kNoSound ? mixer::kNoSound : mixer::kOutput;
  // SDL opened the output paused, so the device counts as stopped until BASS_Start.
  s.started = false;
  return succeed();
}

namespace {

// BASS_Start and BASS_Stop: run or pause the initialised device's output.
BOOL switch_output(testing::Call call, const char* text, bool run) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  int injected = enter(s, call, text);
  if (injected != BASS_OK) return fail(injected);
  if (s.device == mixer::kNoDevice) return fail(BASS_ERROR_INIT);
  // On a silent device there is no SDL output and only the flag changes; SDL takes 0 to run and 1
  // to pause.
  if (s.output != 0) SDL_PauseAudioDevice(s.output, run ? 0 : 1);
  s.started = run;
  return succeed();
}

}  // namespace

BOOL BASS_Start() { return switch_output(testing::Call::Start, "BASS_Start()", true); }

BOOL BASS_Stop() { return switch_output(testing::Call::Stop, "BASS_Stop()", false); }

BOOL BASS_IsStarted() {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  // Requires an initialised device as well as the flag.
  return s.device != mixer::kNoDevice && s.started ? 1 : 0;
}

BOOL BASS_Free() {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  // Free goes through no injection, so tests can always tear down.
  if (s.device == mixer::kNoDevice) return fail(BASS_ERROR_INIT);
  // The output closes before the mixer loses its device, so no audio callback renders after that.
  close_output(s);
  mixer::set_device(mixer::kNoDevice);
  s.device = mixer::kNoDevice;
  s.started = false;
  return succeed();
}

int BASS_GetDevice() {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.device;
}

int BASS_ErrorGetCode() { return last_error; }

void set_error_code(int code) { last_error = code; }

namespace testing {

void fail_next(Call call, int code) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  // Queued per call kind, so several failures in a row can be injected for one call.
  s.failures[call].push_back(code);
}

const std::vector<std::string>& calls() { return state().calls; }

int count(Call call) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = s.counts.find(call);
  return it == s.counts.end() ? 0 : it->second;
}

void set_default_device_silent(bool on) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.silent_default = on;
}

void reset() {
  // Frees through the public call before taking the lock, since BASS_Free locks the same
  // non-recursive mutex.
  if (BASS_GetDevice() != mixer::kNoDevice) BASS_Free();
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.failures.clear();
  s.calls.clear();
  s.counts.clear();
  s.silent_default = false;
  s.follow_default = 0;
  last_error = BASS_OK;
  // The decode cache is process-wide, so it is emptied too and the next test starts with nothing
  // kept.
  decode_cache::clear();
}

}  // namespace testing
}  // namespace platform::bass
