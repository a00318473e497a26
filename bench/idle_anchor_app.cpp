// The smallest program that does what the game does while it waits, for
// bench/idle-cpu to set the game's cost beside: a 640x480 SDL2 window made
// with the game's framebuffer hint, its events polled every 5 ms, and with
// the argument "audio" an output device open (44100 Hz stereo float, 512
// frames, as the game opens it) fed silence. Prints "ready" once the window
// is up; ends on a window close or SIGTERM.
#include <SDL2/SDL.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

volatile std::sig_atomic_t stop = 0;

void on_signal(int) { stop = 1; }

void silence(void*, Uint8* stream, int len) { std::memset(stream, 0, static_cast<std::size_t>(len)); }

}  // namespace

int main(int argc, char** argv) {
  const bool audio = argc > 1 && std::strcmp(argv[1], "audio") == 0;
  std::signal(SIGTERM, on_signal);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | (audio ? SDL_INIT_AUDIO : 0)) != 0) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow(audio ? "idle anchor audio" : "idle anchor", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, 640, 480, 0);
  if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  SDL_UpdateWindowSurface(window);
  SDL_AudioDeviceID device = 0;
  if (audio) {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = silence;
    SDL_AudioSpec have{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
      std::fprintf(stderr, "SDL audio: %s\n", SDL_GetError());
      return 1;
    }
    SDL_PauseAudioDevice(device, 0);
  }
  std::printf("ready\n");
  std::fflush(stdout);
  while (!stop) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
      if (e.type == SDL_QUIT) stop = 1;
    }
    SDL_Delay(5);
  }
  if (device != 0) SDL_CloseAudioDevice(device);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
