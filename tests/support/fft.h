// An in-place radix-2 FFT for the tests that look at a sound's spectrum.
#pragma once

#include <complex>
#include <vector>

namespace testsupport {

// f.size() must be a power of two.
void fft(std::vector<std::complex<double>>& f);

}  // namespace testsupport
