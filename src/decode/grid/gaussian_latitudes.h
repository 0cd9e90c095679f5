#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace dovix {

// The 2n Gaussian latitudes of a grid of number n (the parallels between a pole and the
// equator), degrees, north to south: the arcsines of the roots of the Legendre polynomial
// of degree 2n, symmetric about the equator. Computed once per n for the process and
// shared (thread-safe); n must be at least 1.
std::shared_ptr<const std::vector<double>> gaussian_latitudes(int n);

// Latitude `index` (0 .. 2n - 1, north to south) of the grid of number n (n >= 1): from
// the table above up to N 4096, computed alone past it, so that a GDS claiming any N
// costs what its rows need.
double gaussian_latitude(int n, std::int64_t index);

// The latitudes of `count` rows from index `first`, southwards (or northwards), into out:
// those of a grid's rows, computed together past the table's N.
void gaussian_latitude_run(int n, std::int64_t first, std::int64_t count, bool northwards,
                           double* out);

// The index of the Gaussian latitude of number n within 0.001 degree of `latitude` (the
// nearest), or -1.
std::int64_t gaussian_index(int n, double latitude);

// The table, computed afresh (no cache): for the microbenchmark and the tests.
std::vector<double> compute_gaussian_latitudes(int n);

}  // namespace dovix
