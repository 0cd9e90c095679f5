#include "decode/grid/gaussian_latitudes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

namespace dovix {

std::vector<double> compute_gaussian_latitudes(int n) {
  const int count = 2 * n;
  const double m = count;
  std::vector<double> latitudes(static_cast<std::size_t>(count));
  // The recurrence P_(d+1) = a_d x P_d - b_d P_(d-1), its coefficients computed once.
  std::vector<double> a(static_cast<std::size_t>(count));
  std::vector<double> b(static_cast<std::size_t>(count));
  for (int d = 1; d < count; ++d) {
    a[static_cast<std::size_t>(d)] = (2.0 * d + 1.0) / (d + 1.0);
    b[static_cast<std::size_t>(d)] = d / (d + 1.0);
  }
  // Roots are refined `lanes` at a time: the recurrences of neighbouring roots run side by
  // side, independent of each other.
  constexpr int lanes = 8;
  for (int first = 1; first <= n; first += lanes) {
    const int width = std::min(lanes, n - first + 1);
    double theta[lanes] = {};
    bool converged[lanes] = {};
    bool done[lanes] = {};
    for (int l = 0; l < lanes; ++l) {
      // Colatitude of root k from the pole: an asymptotic first guess, then Newton steps on
      // theta with dP/dtheta = m (x P_m - P_(m-1)) / sin theta.
      const int k = std::min(first + l, n);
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
        // falls below 1e-12.
        if (converged[l]) done[l] = true;
        if (std::fabs(delta) < 1e-12) converged[l] = true;
        all_done = all_done && done[l];
      }
      if (all_done) break;
    }
    for (int l = 0; l < width; ++l) {
      const int k = first + l;
      const double latitude = 90.0 - theta[l] * 180.0 / std::numbers::pi;
      latitudes[static_cast<std::size_t>(k - 1)] = latitude;
      latitudes[static_cast<std::size_t>(count - k)] = -latitude;
    }
  }
  return latitudes;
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
