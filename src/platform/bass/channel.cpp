/*
 * Plays one sound into the software mixer, either from a whole decoded sound or from a decoder
 * read through a sliding window. pos_ is a frame index in 32.32 fixed point, moved by step() for
 * each output frame; mix() adds interpolated, panned frames to a stereo float buffer, calling
 * ensure() so each frame's interpolation partner is loaded, and advance() moves pos_ by elapsed
 * time without producing audio. prime() must run before the first mix: it sets up the window and
 * head_.
 */
#include "platform/bass/channel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::bass {
namespace {

constexpr double kOne = 4294967296.0;  // 1.0 in 32.32 fixed point
constexpr float kFracScale = 1.0f / 4294967296.0f;
constexpr double kMinRate = 1.0;
constexpr double kMaxRate = 16.0 * kMixRate;

// The low 32 bits are the fraction between two frames: position (5 << 32) + 2^31 is frame 5 plus
// 0.5.
inline float fraction(std::uint64_t pos) {
  return static_cast<float>(static_cast<std::uint32_t>(pos)) * kFracScale;
}

// The inner loop: `frames` output frames from the window, every one of whose
// two interpolation frames lies inside the window. `rel` is the position
// relative to the window's first frame.
template <int C>
void kernel_scalar(const float* window, std::uint64_t rel, std::uint64_t step, std::int64_t frames,
                   float gain_left, float gain_right, float* out) {
  // Output is added to, not written, so every playing channel sums into the same buffer.
  for (std::int64_t k = 0; k < frames; ++k) {
    const float* a = window + (rel >> 32) * C;
    float f = fraction(rel);
    if constexpr (C == 1) {
      float s = a[0] + (a[1] - a[0]) * f;
      out[0] += s * gain_left;
      out[1] += s * gain_right;
    } else {
      // Stereo frames are interleaved, so a[2] and a[3] are the next frame's left and right.
      float l = a[0] + (a[2] - a[0]) * f;
      float r = a[1] + (a[3] - a[1]) * f;
      out[0] += l * gain_left;
      out[1] += r * gain_right;
    }
    out += 2;
    rel += step;
  }
}

#if defined(__SSE2__)

// Four frames' fractions at once: the low 32 bits of the positions, halved
// to fit a signed conversion.
inline __m128 fractions(__m128i low_bits) {
  // The shift clears the top bit, so the signed conversion cannot turn a fraction above 0.5
  // negative; scaling by 2^-31 restores it, losing only the lowest bit.
  return _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(low_bits, 1)), _mm_set1_ps(1.0f / 2147483648.0f));
}

// The same with SSE2, four output frames a turn; the rest goes to the scalar loop.
template <int C>
void kernel(const float* window, std::uint64_t rel, std::uint64_t step, std::int64_t frames,
            float gain_left, float gain_right, float* out) {
  // The fractions of positions rel, rel + step, ... are their low 32 bits,
  // which wrap by themselves.
  auto low_of = [](std::uint64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); };
  __m128i low = _mm_setr_epi32(low_of(rel), low_of(rel + step), low_of(rel + 2 * step), low_of(rel + 3 * step));
  // 32-bit lane addition wraps modulo 2^32 exactly as the fractions do, so the low bits stay in
  // step with rel.
  const __m128i low_step = _mm_set1_epi32(low_of(4 * step));
  std::int64_t k = 0;
  if constexpr (C == 1) {
    const __m128 gl = _mm_set1_ps(gain_left), gr = _mm_set1_ps(gain_right);
    for (; k + 4 <= frames; k += 4) {
      // Each frame's pair (a[i], a[i+1]), two frames to a register.
      __m128 p01 = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(window + (rel >> 32)));
      p01 = _mm_loadh_pi(p01, reinterpret_cast<const __m64*>(window + ((rel + step) >> 32)));
      __m128 p23 = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(window + ((rel + 2 * step) >> 32)));
      p23 = _mm_loadh_pi(p23, reinterpret_cast<const __m64*>(window + ((rel + 3 * step) >> 32)));
      // The even elements are each frame's sample and the odd ones the sample after it.
      __m128 a = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0));
      __m128 b = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1));
      __m128 s = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), fractions(low)));
      __m128 l = _mm_mul_ps(s, gl), r = _mm_mul_ps(s, gr);
      float* o = out + 2 * k;
      // unpacklo interleaves the first two frames as L0 R0 L1 R1, and unpackhi the other two.
      _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), _mm_unpacklo_ps(l, r)));
      _mm_storeu_ps(o + 4, _mm_add_ps(_mm_loadu_ps(o + 4), _mm_unpackhi_ps(l, r)));
      rel += 4 * step;
      low = _mm_add_epi32(low, low_step);
    }
  } else {
    const __m128 gains = _mm_setr_ps(gain_left, gain_right, gain_left, gain_right);
    for (; k + 4 <= frames; k += 4) {
      // Frame k's (L, R) and the next source frame's, two output frames to a register.
      __m128 f = fractions(low);
      for (int half = 0; half < 2; ++half) {
        const float* a0 = window + (rel >> 32) * 2;
        const float* a1 = window + ((rel + step) >> 32) * 2;
        __m128 a = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(a0)),
                                reinterpret_cast<const __m64*>(a1));
        __m128 b = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(a0 + 2)),
                                reinterpret_cast<const __m64*>(a1 + 2));
        // Each fraction is doubled so that the left and right of one frame share it: f0 f0 f1 f1,
        // then f2 f2 f3 f3.
        __m128 ff = half == 0 ? _mm_unpacklo_ps(f, f) : _mm_unpackhi_ps(f, f);
        __m128 s = _mm_mul_ps(_mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), ff)), gains);
        float* o = out + 2 * (k + 2 * half);
        _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), s));
        rel += 2 * step;
      }
      low = _mm_add_epi32(low, low_step);
    }
  }
  kernel_scalar<C>(window, rel, step, frames - k, gain_left, gain_right, out + 2 * k);
}

#else

template <int C>
void kernel(const float* window, std::uint64_t rel, std::uint64_t step, std::int64_t frames,
            float gain_left, float gain_right, float* out) {
  kernel_scalar<C>(window, rel, step, frames, gain_left, gain_right, out);
}

#endif

}  // namespace

Channel::Channel(std::unique_ptr<Decoder> decoder, bool loop)
    : looping(loop),
      decoder_(std::move(decoder)),
      channels_(decoder_->channels()),
      rate_(decoder_->rate()),
      length_(decoder_->frames()) {}

Channel::Channel(std::shared_ptr<const DecodedSound> sound, bool loop)
    : looping(loop),
      sound_(std::move(sound)),
      channels_(sound_->channels),
      rate_(sound_->rate),
      length_(sound_->frames()) {}

void Channel::prime() {
  if (sound_) {
    // A decoded sound is one window spanning every frame, so ensure() always answers from its
    // first test.
    win_start_ = 0;
    win_len_ = length_;
  } else {
    // A decoder plays through a zero-filled window of kWindowFrames frames; shrink_to_fit asks to
    // drop any spare capacity.
    window_.assign(static_cast<std::size_t>(kWindowFrames * channels_), 0.0f);
    window_.shrink_to_fit();
  }
  // head_ keeps the first frame, the partner of the last frame when looping; an empty sound leaves
  // it untouched.
  if (ensure(0)) std::copy_n(frames_data(), channels_, head_.begin());
}

bool Channel::set_position_bytes(std::uint64_t bytes) {
  // Byte counts are of 16-bit samples: a stereo frame is 4 bytes, so bytes 10 give frame 2. The
  // end itself is a valid position.
  std::uint64_t frame = bytes / (static_cast<std::uint64_t>(channels_) * 2);
  if (frame > static_cast<std::uint64_t>(length_)) return false;
  pos_ = frame << 32;
  return true;
}

void Channel::play(bool restart) {
  if (restart || (pos_ >> 32) >= static_cast<std::uint64_t>(length_)) pos_ = 0;
  state = State::Playing;
}

double Channel::rate() const {
  double r = freq == 0.0f ? rate_ : freq;
  return std::clamp(r, kMinRate, kMaxRate);
}

std::uint64_t Channel::step() const {
  // Source frames per output frame in 32.32: a 22050 Hz rate against the 44100 Hz mix gives 2^31,
  // half a frame. It is at least 1, so the position always moves.
  return std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::llround(rate() / kMixRate * kOne)));
}

void Channel::fill(std::int64_t frames) {
  std::int64_t want = std::min(frames, length_ - win_start_);
  while (win_len_ < want) {
    std::int64_t got = decoder_->read(window_.data() + win_len_ * channels_, want - win_len_);
    if (got <= 0) break;
    win_len_ += got;
    cursor_ += got;
  }
  // The data ended before its header said: the stream ends where it did.
  if (win_len_ < want) length_ = win_start_ + win_len_;
}

bool Channel::ensure(std::int64_t i) {
  if (i >= length_) return false;
  std::int64_t need_end = std::min(i + 2, length_);
  std::int64_t win_end = win_start_ + win_len_;
  // Frame i and its interpolation partner i + 1 (only i for the last frame) are already in the
  // window.
  if (i >= win_start_ && need_end <= win_end) return true;
  std::int64_t capacity = static_cast<std::int64_t>(window_.size()) / channels_;
  // Sequential play: i lies in the window and the decoder stands right after it, so no seek is
  // needed.
  if (i >= win_start_ && i < win_end && cursor_ == win_end) {
    // Playing on: keep the frames from i and decode after them.
    std::int64_t keep = win_end - i;
    std::memmove(window_.data(), window_.data() + (i - win_start_) * channels_,
                 static_cast<std::size_t>(keep * channels_) * sizeof(float));
    win_start_ = i;
    win_len_ = keep;
  } else {
    win_start_ = i;
    win_len_ = 0;
    if (!decoder_->seek(i)) {
      // A failed seek ends the stream at i.
      length_ = i;
      return false;
    }
    cursor_ = i;
  }
  fill(capacity);
  // fill() may have shortened length_, so i can now lie beyond the end.
  return i < length_;
}

void Channel::mix(float* out, int frames) {
  if (channels_ == 1) mix_frames<1>(out, frames);
  else mix_frames<2>(out, frames);
}

template <int C>
void Channel::mix_frames(float* out, int frames) {
  const std::uint64_t st = step();
  const float v = std::max(volume, 0.0f);
  // Pan only lowers the opposite side: volume 1 and pan 0.5 give left 0.5 and right 1.
  const float gain_left = v * (pan > 0.0f ? 1.0f - pan : 1.0f);
  const float gain_right = v * (pan < 0.0f ? 1.0f + pan : 1.0f);
  std::int64_t done = 0;
  while (done < frames && state == State::Playing) {
    std::uint64_t end = static_cast<std::uint64_t>(length_) << 32;
    if (pos_ >= end) {
      if (looping && length_ > 0) {
        pos_ %= end;
        continue;
      }
      state = State::Stopped;
      pos_ = end;
      break;
    }
    std::int64_t i = static_cast<std::int64_t>(pos_ >> 32);
    if (!ensure(i)) continue;  // the end moved in: the next turn stops or loops
    std::uint64_t rel = pos_ - (static_cast<std::uint64_t>(win_start_) << 32);
    std::uint64_t last = static_cast<std::uint64_t>(win_len_ - 1) << 32;
    if (rel < last) {
      // Steps that stay before last, rounded up: rel 0, last 3 << 32 and a half-frame step give 6
      // (positions 0, 0.5, ..., 2.5).
      std::uint64_t n = (last - rel + st - 1) / st;
      n = std::min<std::uint64_t>(n, static_cast<std::uint64_t>(frames - done));
      kernel<C>(frames_data(), rel, st, static_cast<std::int64_t>(n), gain_left, gain_right,
                out + done * 2);
      pos_ += n * st;
      done += static_cast<std::int64_t>(n);
    } else {
      // The last frame of the sound: interpolate towards the loop's first
      // frame, or towards silence.
      const float* a = frames_data() + (rel >> 32) * C;
      // ensure() keeps frame i + 1 in the window whenever that frame exists, which is why only the
      // sound's last frame reaches here; pos_ may then pass the end, and the next turn stops or
      // wraps.
      float f = fraction(rel);
      float next_l = looping ? head_[0] : 0.0f;
      float next_r = looping ? head_[C - 1] : 0.0f;
      float l = a[0] + (next_l - a[0]) * f;
      float r = a[C - 1] + (next_r - a[C - 1]) * f;
      out[done * 2] += l * gain_left;
      out[done * 2 + 1] += r * gain_right;
      pos_ += st;
      ++done;
    }
  }
}

void Channel::advance(double seconds) {
  if (state != State::Playing || !(seconds > 0.0)) return;
  double end = static_cast<double>(length_);
  // Works in frames as a double: for a looping 44100-frame sound at 44100 Hz, 0.01 s from frame
  // 44000 reaches 44441, which wraps to 341.
  double next = static_cast<double>(pos_) / kOne + seconds * rate();
  if (next >= end) {
    if (!looping || length_ == 0) {
      state = State::Stopped;
      pos_ = static_cast<std::uint64_t>(length_) << 32;
      return;
    }
    next = std::fmod(next, end);
  }
  // Kept below the end, so a stream that is still playing never stands exactly at the end once the
  // double is turned back into fixed point.
  pos_ = std::min(static_cast<std::uint64_t>(next * kOne), (static_cast<std::uint64_t>(length_) << 32) - 1);
}

}  // namespace platform::bass
