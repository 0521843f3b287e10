/*
 * Solves a linear system in place by elimination with row pivoting, scaling each pivot row to a
 * unit diagonal, then substituting backwards. For rows (2, 4) and (1, 5) with x = (6, 9), the
 * first step leaves (1, 2) and (0, 3) with x = (3, 6), the second makes x[1] 2, and substitution
 * gives x[0] = 3 - 2 * 2 = -1.
 */
#include "reference_elimination.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "linalg/extended.h"

namespace mixcal::testing {

std::int32_t reference_eliminate_and_substitute(double* a_copy, double* x, std::int32_t n) {
  const auto at = [a_copy, n](std::int32_t r, std::int32_t c) -> double& {
    return a_copy[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(n) +
                  static_cast<std::size_t>(r - 1)];
  };
  std::vector<double> row(static_cast<std::size_t>(n));
  for (std::int32_t k = 1; k <= n; ++k) {
    std::int32_t p = k;
    for (std::int32_t i = k + 1; i <= n; ++i) {
      // Strictly greater, so the topmost of equal magnitudes stays the pivot.
      if (std::fabs(at(i, k)) > std::fabs(at(p, k))) {
        p = i;
      }
    }
    // Returning here leaves a_copy and x as the earlier steps changed them.
    if (at(p, k) == 0.0) {
      return k;
    }
    if (p != k) {
      for (std::int32_t c = 1; c <= n; ++c) {
        row[static_cast<std::size_t>(c - 1)] = at(k, c);
      }
      for (std::int32_t c = 1; c <= n; ++c) {
        at(k, c) = at(p, c);
      }
      for (std::int32_t c = 1; c <= n; ++c) {
        at(p, c) = row[static_cast<std::size_t>(c - 1)];
      }
      const double t = x[k - 1];
      x[k - 1] = x[p - 1];
      x[p - 1] = t;
    }
    const double d = at(k, k);
    for (std::int32_t c = k + 1; c <= n; ++c) {
      at(k, c) = quotient(at(k, c), d);
    }
    x[k - 1] = quotient(x[k - 1], d);
    at(k, k) = 1.0;
    for (std::int32_t i = k + 1; i <= n; ++i) {
      // A row with a zero of either sign here is left untouched, bit for bit.
      if (at(i, k) != 0.0) {
        const double t = -at(i, k);
        at(i, k) = 0.0;
        for (std::int32_t c = k + 1; c <= n; ++c) {
          at(i, c) = multiply_add(at(i, c), t, at(k, c));
        }
        x[i - 1] = multiply_add(x[i - 1], x[k - 1], t);
      }
    }
  }
  // The diagonal is all ones by now, so no division is needed.
  for (std::int32_t j = n; j >= 2; --j) {
    for (std::int32_t r = 1; r <= j - 1; ++r) {
      x[r - 1] = multiply_subtract(x[r - 1], at(r, j), x[j - 1]);
    }
  }
  return 0;
}

}  // namespace mixcal::testing
