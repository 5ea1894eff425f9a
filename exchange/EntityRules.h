// The rules the emitters and the appenders share: the tolerance geometry is
// compared with, what makes an entity degenerate, and the widest line width.
// Internal to the exchange library.
#pragma once

#include <cmath>
#include <cstdint>

namespace entity_rules {

// Geometry tolerance of the writers and appenders (the reader keeps 1e-12
// for solids).
inline constexpr double kTol = 1e-10;
// Widths above this, and negative ones, become 0.
inline constexpr int32_t kMaxWidth = 30000;

// Two points coincide when both coordinate differences are strictly below kTol.
inline bool Coincide(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) < kTol && std::fabs(y1 - y2) < kTol;
}

inline bool IsZero(double v) { return std::fabs(v) <= kTol; }

// Signed test: a negative radius is as missing as a zero one.
inline bool NoRadius(double r) { return r <= kTol; }

}  // namespace entity_rules
