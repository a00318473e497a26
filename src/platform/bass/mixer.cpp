#include "platform/bass/mixer.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/bass/bass.h"
#include "platform/bass/channel.h"
#include "platform/clock.h"

namespace platform::bass::mixer {
namespace {

struct State {
  std::mutex lock;
  int device = kNoDevice;
  std::map<std::uint32_t, std::unique_ptr<Channel>> channels;
  std::uint32_t next_handle = 1;
  double clock_base = 0.0;  // device 0: the clock reading the streams are at
};

// Made on first use and never destroyed, so streams freed from other static
// objects' destructors at exit still find the table.
State& state() {
  static State* s = new State;
  return *s;
}

void advance_to_clock(State& s, double now, bool started) {
  double elapsed = now - s.clock_base;
  s.clock_base = now;
  if (!started || s.device != kNoSound || !(elapsed > 0.0)) return;
  for (auto& [handle, channel] : s.channels) channel->advance(elapsed);
}

}  // namespace

void render(float* out, int frames) {
  if (frames <= 0) return;
  std::fill_n(out, static_cast<std::size_t>(frames) * 2, 0.0f);
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  for (auto& [handle, channel] : s.channels) {
    if (channel->state == Channel::State::Playing) channel->mix(out, frames);
  }
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void set_device(int device) {
  double now = platform::now();
  std::map<std::uint32_t, std::unique_ptr<Channel>> freed;
  {
    auto& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.device = device;
    s.clock_base = now;
    if (device == kNoDevice) freed.swap(s.channels);
  }
}

int device() {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.device;
}

// Started is read before locking: the device layer calls into the mixer while
// holding its own lock, so the mixer never asks the device layer while it
// holds its.
Session::Session() : started_(BASS_IsStarted() != 0) {
  double now = platform::now();
  auto& s = state();
  lock_ = std::unique_lock<std::mutex>(s.lock);
  advance_to_clock(s, now, started_);
}

int Session::device() const { return state().device; }

Channel* Session::find(std::uint32_t handle) {
  auto& s = state();
  auto it = s.channels.find(handle);
  return it == s.channels.end() ? nullptr : it->second.get();
}

std::uint32_t Session::add(std::unique_ptr<Channel> channel) {
  auto& s = state();
  while (s.next_handle == 0 || s.channels.count(s.next_handle)) ++s.next_handle;
  std::uint32_t handle = s.next_handle++;
  s.channels.emplace(handle, std::move(channel));
  return handle;
}

std::unique_ptr<Channel> Session::remove(std::uint32_t handle) {
  auto& s = state();
  auto it = s.channels.find(handle);
  if (it == s.channels.end()) return nullptr;
  auto channel = std::move(it->second);
  s.channels.erase(it);
  return channel;
}

std::size_t stream_count() {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.channels.size();
}

std::size_t decoded_bytes(std::uint32_t handle) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = s.channels.find(handle);
  return it == s.channels.end() ? 0 : it->second->decoded_bytes();
}

}  // namespace platform::bass::mixer
