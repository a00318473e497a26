#include "platform/bass/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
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
  Limiter limiter;
  // Device 0 heard: the file, and the part of a frame the clock has moved
  // past what was mixed.
  std::FILE* record = nullptr;
  double record_part = 0.0;
};

// Made on first use and never destroyed, so streams freed from other static
// objects' destructors at exit still find the table.
State& state() {
  static State* s = new State;
  return *s;
}

void mix(State& s, float* out, int frames) {
  std::fill_n(out, static_cast<std::size_t>(frames) * 2, 0.0f);
  for (auto& [handle, channel] : s.channels) {
    if (channel->state == Channel::State::Playing) channel->mix(out, frames);
  }
  s.limiter.process(out, frames);
}

void advance_to_clock(State& s, double now, bool started) {
  double elapsed = now - s.clock_base;
  s.clock_base = now;
  if (!started || s.device != kNoSound || !(elapsed > 0.0)) return;
  if (!s.record) {
    for (auto& [handle, channel] : s.channels) channel->advance(elapsed);
    return;
  }
  s.record_part += elapsed * kMixRate;
  auto frames = static_cast<std::int64_t>(s.record_part);
  s.record_part -= static_cast<double>(frames);
  constexpr int kChunk = 1024;
  float buffer[2 * kChunk];
  while (frames > 0) {
    const int n = static_cast<int>(std::min<std::int64_t>(frames, kChunk));
    mix(s, buffer, n);
    std::fwrite(buffer, sizeof(float), static_cast<std::size_t>(2 * n), s.record);
    frames -= n;
  }
}

}  // namespace

void Limiter::reset() {
  std::fill(std::begin(delay_), std::end(delay_), 0.0f);
  frame_ = 0;
  block_peak_ = kThreshold;
  std::fill(std::begin(block_history_), std::end(block_history_), kThreshold);
  history_peak_ = kThreshold;
  envelope_ = 1.0f;
  std::fill(std::begin(ramp_), std::end(ramp_), 1.0f);
  unity_frames_ = kLookAheadFrames;
  last_gain_ = 1.0f;
  // Each frame closes this share of the gap to the wanted gain: after
  // kReleaseSeconds, 1% of the gap is left.
  release_step_ = static_cast<float>(1.0 - std::exp(std::log(0.01) / (kReleaseSeconds * kMixRate)));
}

void Limiter::process(float* out, int frames) {
  if (frames <= 0) return;
  // At unity with nothing over the threshold coming: the mix passes, delayed.
  // A sample that is not a number counts as over: limit_block takes it out.
  if (envelope_ == 1.0f && unity_frames_ >= kLookAheadFrames && frames >= kLookAheadFrames &&
      history_peak_ == kThreshold && block_peak_ == kThreshold) {
    int over = 0;
    for (int i = 0; i < frames * 2; ++i) over += !(std::fabs(out[i]) <= kThreshold);
    if (over == 0) {
      delay_only(out, frames);
      return;
    }
  }
  while (frames > 0) {
    const int n = std::min(frames, kBlockFrames - static_cast<int>(frame_ % kBlockFrames));
    limit_block(out, n);
    out += 2 * n;
    frames -= n;
  }
}

// Only when no peak in the window is over the threshold: the blocks' history
// stays as it is, and whole blocks passed are blocks with no such peak.
void Limiter::delay_only(float* out, int frames) {
  constexpr int L = kLookAheadFrames;
  // The delay from its oldest frame, then the mix but its last L frames.
  float oldest_first[2 * L];
  const int at = static_cast<int>(frame_ % L);
  std::copy(delay_ + 2 * at, delay_ + 2 * L, oldest_first);
  std::copy(delay_, delay_ + 2 * at, oldest_first + 2 * (L - at));
  const int end = static_cast<int>((frame_ + frames) % L);
  const float* tail = out + 2 * (frames - L);  // frames frame_+frames-L onwards, slot `end` first
  std::copy(tail, tail + 2 * (L - end), delay_ + 2 * end);
  std::copy(tail + 2 * (L - end), tail + 2 * L, delay_);
  std::copy_backward(out, out + 2 * (frames - L), out + 2 * frames);
  std::copy(oldest_first, oldest_first + 2 * L, out);
  frame_ += frames;
  unity_frames_ += frames;
  last_gain_ = 1.0f;
}

// `frames` frames within one block (which never crosses the end of the delay
// and the ramp), in passes the compiler can vectorise around the one that
// carries the envelope from frame to frame.
void Limiter::limit_block(float* out, int frames) {
  if (frames <= 0) return;
  const int base = static_cast<int>(frame_ % kBlockFrames);
  // Each frame's peak, counted from the threshold up; and how many frames
  // hold what no mix of sounds makes, which only a damaged float file (or a
  // volume far above 1 on one) brings: a sample that is not a number or one
  // beyond kCeiling (the comparison is false for both; std::isfinite would
  // leave the loop unvectorised).
  float peaks[kBlockFrames];
  const auto find_peaks = [&] {
    int beyond = 0;
    for (int i = 0; i < frames; ++i) {
      const float left = std::fabs(out[2 * i]), right = std::fabs(out[2 * i + 1]);
      peaks[i] = std::max(std::max(left, right), kThreshold);
      beyond += !(left + right <= kCeiling);
    }
    return beyond;
  };
  if (find_peaks() != 0) {
    // A sample that is not a number carries no sound to keep: it is silence
    // from here on (a NaN compares false and would slip past the peaks; inf
    // would want a gain of 0, and inf * 0 is NaN). One beyond kCeiling is
    // taken at kCeiling: the gain then stays above 1/100, where its rounding
    // is far under the decibel between the threshold and full scale (at a
    // gain of 1e-6 the rounding alone let a mix of 6e5 out past full scale).
    for (int i = 0; i < 2 * frames; ++i) {
      const float x = out[i];
      out[i] = std::fabs(x) <= std::numeric_limits<float>::max() ? std::clamp(x, -kCeiling, kCeiling) : 0.0f;
    }
    find_peaks();
  }
  // The highest peak in the window at each frame, and the gain it wants.
  float block = block_peak_;
  for (int i = 0; i < frames; ++i) peaks[i] = block = std::max(block, peaks[i]);
  block_peak_ = block;
  float target[kBlockFrames];
  for (int i = 0; i < frames; ++i) target[i] = kThreshold / std::max(peaks[i], history_peak_);

  // The envelope goes down at once to the target and back up by the release;
  // the gain is its mean over the last kLookAheadFrames frames, which ramps
  // down over the look-ahead. Each value in that mean lies at or under what
  // the frame leaving the delay now wants, so the mean does too.
  //
  // The release runs on the envelope's distance below a hair over unity
  // (kTop), which each frame shrinks by `keep` (so the envelope reaches
  // unity exactly) and the target widens at once:
  //   gap[i] = max(kTop - target[i], keep * gap[i - 1]).
  // Written two frames a step (two chains the processor runs side by side):
  //   gap[i] = max(near[i], keep^2 * gap[i - 2]), with
  //   near[i] = max(kTop - target[i], keep * (kTop - target[i - 1])).
  constexpr float kTop = 1.0f + 1.0f / 65536;
  const float keep = 1.0f - release_step_, keep2 = keep * keep;
  float gap[kBlockFrames], near[kBlockFrames];
  for (int i = 0; i < frames; ++i) gap[i] = kTop - target[i];
  near[0] = kTop - target[0];
  for (int i = 1; i < frames; ++i) near[i] = std::max(gap[i], keep * gap[i - 1]);
  const float before = kTop - envelope_;
  gap[0] = std::max(near[0], keep * before);
  if (frames > 1) gap[1] = std::max(near[1], keep2 * before);
  for (int i = 2; i < frames; ++i) gap[i] = std::max(near[i], keep2 * gap[i - 2]);
  float envelope[kBlockFrames];
  for (int i = 0; i < frames; ++i) envelope[i] = std::min(target[i], kTop - gap[i]);

  // The ramp's sum, afresh every block (no drift), then carried frame by
  // frame the same two-a-step way.
  float lanes[8] = {};
  for (int k = 0; k < kLookAheadFrames; k += 8)
    for (int j = 0; j < 8; ++j) lanes[j] += ramp_[k + j];
  const float sum = ((lanes[0] + lanes[1]) + (lanes[2] + lanes[3])) + ((lanes[4] + lanes[5]) + (lanes[6] + lanes[7]));
  float change[kBlockFrames], sums[kBlockFrames];
  for (int i = 0; i < frames; ++i) change[i] = envelope[i] - ramp_[base + i];
  std::copy(envelope, envelope + frames, ramp_ + base);
  sums[0] = sum + change[0];
  if (frames > 1) sums[1] = sums[0] + change[1];
  for (int i = 2; i < frames; ++i) sums[i] = sums[i - 2] + (change[i - 1] + change[i]);
  float gains[kBlockFrames];
  for (int i = 0; i < frames; ++i) gains[i] = std::min(1.0f, sums[i] * (1.0f / kLookAheadFrames));
  const float e = envelope[frames - 1];
  envelope_ = e;
  int unity = 0;
  while (unity < frames && ramp_[base + frames - 1 - unity] >= 1.0f) ++unity;
  unity_frames_ = unity == frames ? unity_frames_ + frames : unity;

  float* delayed = delay_ + 2 * base;
  for (int i = 0; i < frames; ++i) {
    const float left = delayed[2 * i], right = delayed[2 * i + 1];
    delayed[2 * i] = out[2 * i];
    delayed[2 * i + 1] = out[2 * i + 1];
    out[2 * i] = left * gains[i];
    out[2 * i + 1] = right * gains[i];
  }
  last_gain_ = gains[frames - 1];

  frame_ += frames;
  if (frame_ % kBlockFrames == 0) {
    std::copy(block_history_ + 1, block_history_ + kBlocks, block_history_);
    block_history_[kBlocks - 1] = block_peak_;
    history_peak_ = *std::max_element(block_history_, block_history_ + kBlocks);
    block_peak_ = kThreshold;
  }
}

void render(float* out, int frames) {
  if (frames <= 0) return;
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  mix(s, out, frames);
}

bool record_silent_device(const std::string& path) {
  const bool started = BASS_IsStarted() != 0;
  const double now = platform::now();
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  advance_to_clock(s, now, started);
  if (s.record) std::fclose(s.record);
  s.record = nullptr;
  s.record_part = 0.0;
  if (path.empty()) return true;
  s.record = std::fopen(path.c_str(), "wb");
  return s.record != nullptr;
}

void set_device(int device) {
  double now = platform::now();
  std::map<std::uint32_t, std::unique_ptr<Channel>> freed;
  {
    auto& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.device = device;
    s.clock_base = now;
    s.limiter.reset();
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
