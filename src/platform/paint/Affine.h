#pragma once

#include <cmath>

#include "platform/graphics/ViewAngle.h"
#include "platform/uitree/UiRect.h"

namespace platform {

// A 2D affine map (x' = xx x + xy y + x0, y' = yx x + yy y + y0), as Cairo takes it.
struct Affine {
  double xx = 1;
  double yx = 0;
  double xy = 0;
  double yy = 1;
  double x0 = 0;
  double y0 = 0;

  static Affine Translation(double x, double y) { return Affine{1, 0, 0, 1, x, y}; }
  static Affine Scaling(double x, double y) { return Affine{x, 0, 0, y, 0, 0}; }
  static Affine Rotation(double degrees) {
    const auto [c, s] = ViewAngle::CosSin(degrees);
    return Affine{c, s, -s, c, 0, 0};
  }
  // This map applied after `inner`.
  Affine Then(const Affine& inner) const {
    return Affine{xx * inner.xx + xy * inner.yx,      yx * inner.xx + yy * inner.yx,
                  xx * inner.xy + xy * inner.yy,      yx * inner.xy + yy * inner.yy,
                  xx * inner.x0 + xy * inner.y0 + x0, yx * inner.x0 + yy * inner.y0 + y0};
  }
  // The bounding box of `r` mapped.
  UiRect MapBound(const UiRect& r) const {
    const double px[4] = {r.x, r.x + r.width, r.x, r.x + r.width};
    const double py[4] = {r.y, r.y, r.y + r.height, r.y + r.height};
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int i = 0; i < 4; ++i) {
      const double x = xx * px[i] + xy * py[i] + x0;
      const double y = yx * px[i] + yy * py[i] + y0;
      minX = std::fmin(minX, x);
      maxX = std::fmax(maxX, x);
      minY = std::fmin(minY, y);
      maxY = std::fmax(maxY, y);
    }
    return UiRect{static_cast<float>(minX), static_cast<float>(minY),
                  static_cast<float>(maxX - minX), static_cast<float>(maxY - minY)};
  }

  friend bool operator==(const Affine&, const Affine&) = default;
};

}  // namespace platform
