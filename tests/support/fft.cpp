/*
 * An iterative radix-2 FFT done in place: a bit-reversal reordering, then butterfly passes whose
 * length doubles from 2 up to n.
 */
#include "support/fft.h"

#include <cmath>
#include <utility>

namespace testsupport {

void fft(std::vector<std::complex<double>>& f) {
  const std::size_t n = f.size();
  // j holds the bit-reversed value of i. For n = 8, i = 1 gives j = 4. The i < j test swaps each
  // pair only once.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(f[i], f[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    // The twiddle step is e^(-2πi/len), which gives a forward transform with no scaling.
    const auto step = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
        const auto u = f[i + k], v = f[i + k + len / 2] * w;
        f[i + k] = u + v;
        f[i + k + len / 2] = u - v;
      }
    }
  }
}

}  // namespace testsupport
