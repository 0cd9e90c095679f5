#include "decode/grid/gaussian_latitudes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

namespace dovix {

namespace {

// Grids of a larger N have their latitudes computed one at a time, as rows ask: a whole
// table costs N^2 (seconds for N = 65535, which any GDS may claim).
constexpr int table_limit = 4096;

// Latitudes of roots k = first .. last (1 = nearest the north pole) into out[0 ..),
// `lanes` roots at a time.
template <int lanes>
void compute_roots(int n, int first_root, int last_root, double* out) {
  const int count = 2 * n;
  const double m = count;
  // The recurrence P_(d+1) = a_d x P_d - b_d P_(d-1), its coefficients computed once.
  std::vector<double> a(static_cast<std::size_t>(count));
  std::vector<double> b(static_cast<std::size_t>(count));
  for (int d = 1; d < count; ++d) {
    a[static_cast<std::size_t>(d)] = (2.0 * d + 1.0) / (d + 1.0);
    b[static_cast<std::size_t>(d)] = d / (d + 1.0);
  }
  // The recurrences of neighbouring roots run side by side, independent of each other.
  for (int first = first_root; first <= last_root; first += lanes) {
    const int width = std::min(lanes, last_root - first + 1);
    double theta[lanes] = {};
    double last_step[lanes] = {};
    bool converged[lanes] = {};
    bool done[lanes] = {};
    for (int l = 0; l < lanes; ++l) {
      // Colatitude of root k from the pole: an asymptotic first guess, then Newton steps on
      // theta with dP/dtheta = m (x P_m - P_(m-1)) / sin theta.
      const int k = std::min(first + l, last_root);
      const double theta0 = std::numbers::pi * (4.0 * k - 1.0) / (4.0 * m + 2.0);
      theta[l] = theta0 + 1.0 / (8.0 * m * m * std::tan(theta0));
    }
    for (int step = 0; step < 100; ++step) {
      double x[lanes];
      double p_previous[lanes];
      double p[lanes];
      for (int l = 0; l < lanes; ++l) {
        x[l] = std::cos(theta[l]);
        p_previous[l] = 1.0;
        p[l] = x[l];
      }
      for (int d = 1; d < count; ++d) {
        const double ad = a[static_cast<std::size_t>(d)];
        const double bd = b[static_cast<std::size_t>(d)];
        for (int l = 0; l < lanes; ++l) {
          const double next = ad * x[l] * p[l] - bd * p_previous[l];
          p_previous[l] = p[l];
          p[l] = next;
        }
      }
      bool all_done = true;
      for (int l = 0; l < width; ++l) {
        if (done[l]) continue;
        const double delta = -p[l] * std::sin(theta[l]) / (m * (x[l] * p[l] - p_previous[l]));
        theta[l] += delta;
        // Rounding noise keeps the step near 1e-15 for large n: stop one step after it
        // falls below 1e-12. Near the poles of an N past about 20000 the noise itself is
        // about 1e-12, and the steps wander there instead of shrinking: stop once a small
        // step is no smaller than the one before, so that any N a GDS may claim costs a
        // few steps a root, not a hundred.
        const double size = std::fabs(delta);
        if (converged[l]) done[l] = true;
        if (size < 1e-12) converged[l] = true;
        if (step > 0 && size < 1e-10 && size >= last_step[l]) done[l] = true;
        last_step[l] = size;
        all_done = all_done && done[l];
      }
      if (all_done) break;
    }
    for (int l = 0; l < width; ++l) {
      out[first - first_root + l] = 90.0 - theta[l] * 180.0 / std::numbers::pi;
    }
  }
}

}  // namespace

std::vector<double> compute_gaussian_latitudes(int n) {
  const int count = 2 * n;
  std::vector<double> latitudes(static_cast<std::size_t>(count));
  compute_roots<8>(n, 1, n, latitudes.data());
  for (int k = 1; k <= n; ++k) {
    latitudes[static_cast<std::size_t>(count - k)] = -latitudes[static_cast<std::size_t>(k - 1)];
  }
  return latitudes;
}

double gaussian_latitude(int n, std::int64_t index) {
  if (n <= table_limit) return (*gaussian_latitudes(n))[static_cast<std::size_t>(index)];
  const bool south = index >= n;
  const int k = static_cast<int>(south ? 2 * static_cast<std::int64_t>(n) - index : index + 1);
  double latitude = 0;
  compute_roots<1>(n, k, k, &latitude);
  return south ? -latitude : latitude;
}

void gaussian_latitude_run(int n, std::int64_t first, std::int64_t count, bool northwards,
                           double* out) {
  if (count <= 0) return;
  if (n <= table_limit) {
    const auto table = gaussian_latitudes(n);
    for (std::int64_t r = 0; r < count; ++r) {
      out[r] = (*table)[static_cast<std::size_t>(northwards ? first - r : first + r)];
    }
    return;
  }
  // The rows' roots k from the nearest pole, computed together, eight at a time.
  const std::int64_t last = northwards ? first - (count - 1) : first + (count - 1);
  const std::int64_t low = std::min(first, last);
  const std::int64_t high = std::max(first, last);
  const auto root = [n](std::int64_t index) { return index < n ? index + 1 : 2 * n - index; };
  std::vector<double> north;
  std::vector<double> south;
  auto fill = [n](std::vector<double>& v, std::int64_t from, std::int64_t to) {
    v.resize(static_cast<std::size_t>(to - from + 1));
    compute_roots<8>(n, static_cast<int>(from), static_cast<int>(to), v.data());
  };
  const std::int64_t north_high = std::min<std::int64_t>(high, n - 1);
  if (low < n) fill(north, root(low), root(north_high));
  const std::int64_t south_low = std::max<std::int64_t>(low, n);
  if (high >= n) fill(south, root(high), root(south_low));
  for (std::int64_t r = 0; r < count; ++r) {
    const std::int64_t index = northwards ? first - r : first + r;
    out[r] = index < n ? north[static_cast<std::size_t>(root(index) - root(low))]
                       : -south[static_cast<std::size_t>(root(index) - root(high))];
  }
}

std::int64_t gaussian_index(int n, double latitude) {
  // Root k lies near colatitude pi (4k - 1) / (4 * 2n + 2): a few neighbours of that k.
  const double colatitude = (90.0 - std::fabs(latitude)) * std::numbers::pi / 180.0;
  const double estimate = (colatitude * (8.0 * n + 2.0) / std::numbers::pi + 1.0) / 4.0;
  std::int64_t best = -1;
  double distance = 0.001;
  for (std::int64_t k = static_cast<std::int64_t>(estimate) - 2;
       k <= static_cast<std::int64_t>(estimate) + 3; ++k) {
    if (k < 1 || k > n) continue;
    // Root k gives the northern latitude and, negated, the southern one: computed once.
    const double north = gaussian_latitude(n, k - 1);
    const std::int64_t indices[] = {k - 1, 2 * static_cast<std::int64_t>(n) - k};
    const double latitudes[] = {north, -north};
    for (int side = 0; side < 2; ++side) {
      const double d = std::fabs(latitudes[side] - latitude);
      if (d <= distance) {
        distance = d;
        best = indices[side];
      }
    }
  }
  return best;
}

std::shared_ptr<const std::vector<double>> gaussian_latitudes(int n) {
  static std::mutex guard;
  static std::map<int, std::shared_ptr<const std::vector<double>>> cache;
  std::lock_guard lock(guard);
  auto& entry = cache[n];
  if (!entry) entry = std::make_shared<const std::vector<double>>(compute_gaussian_latitudes(n));
  return entry;
}

}  // namespace dovix
