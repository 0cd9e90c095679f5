#pragma once

#include <memory>
#include <vector>

namespace dovix {

// The 2n Gaussian latitudes of a grid of number n (the parallels between a pole and the
// equator), degrees, north to south: the arcsines of the roots of the Legendre polynomial
// of degree 2n, symmetric about the equator. Computed once per n for the process and
// shared (thread-safe); n must be at least 1.
std::shared_ptr<const std::vector<double>> gaussian_latitudes(int n);

// The same, computed afresh (no cache): for the microbenchmark and the tests.
std::vector<double> compute_gaussian_latitudes(int n);

}  // namespace dovix
