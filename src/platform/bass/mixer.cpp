#include "platform/bass/mixer.h"

#include <algorithm>
#include <mutex>

namespace platform::bass::mixer {
namespace {

std::mutex& lock() {
  static std::mutex m;
  return m;
}

int current_device = kNoDevice;

}  // namespace

void render(float* interleaved_stereo, int frames) {
  std::lock_guard<std::mutex> guard(lock());
  if (frames > 0) std::fill_n(interleaved_stereo, frames * 2, 0.0f);
}

void set_device(int device) {
  std::lock_guard<std::mutex> guard(lock());
  current_device = device;
}

int device() {
  std::lock_guard<std::mutex> guard(lock());
  return current_device;
}

}  // namespace platform::bass::mixer
