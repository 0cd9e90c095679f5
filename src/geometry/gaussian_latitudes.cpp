#include "geometry/gaussian_latitudes.h"

#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

namespace dovix {

std::vector<double> compute_gaussian_latitudes(int n) {
  const int count = 2 * n;
  const double m = count;
  std::vector<double> latitudes(static_cast<std::size_t>(count));
  for (int k = 1; k <= n; ++k) {
    // Colatitude of root k from the pole: an asymptotic first guess, then Newton steps on
    // theta with dP/dtheta = m (x P_m - P_(m-1)) / sin theta.
    const double theta0 = std::numbers::pi * (4.0 * k - 1.0) / (4.0 * m + 2.0);
    double theta = theta0 + 1.0 / (8.0 * m * m * std::tan(theta0));
    bool converged = false;
    for (int step = 0; step < 100; ++step) {
      const double x = std::cos(theta);
      double p_previous = 1.0;
      double p = x;
      for (int d = 1; d < count; ++d) {
        const double next = ((2.0 * d + 1.0) * x * p - d * p_previous) / (d + 1.0);
        p_previous = p;
        p = next;
      }
      const double delta = -p * std::sin(theta) / (m * (x * p - p_previous));
      theta += delta;
      // Rounding noise keeps the step near 1e-15 for large n: stop one step after it
      // falls below 1e-12.
      if (converged) break;
      if (std::fabs(delta) < 1e-12) converged = true;
    }
    const double latitude = 90.0 - theta * 180.0 / std::numbers::pi;
    latitudes[static_cast<std::size_t>(k - 1)] = latitude;
    latitudes[static_cast<std::size_t>(count - k)] = -latitude;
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
