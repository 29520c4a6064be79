/*
 * Reduces the angle to less than a full turn, then answers quarter turns from fixed values and the
 * rest through the library's cosine and sine.
 */
#include "platform/graphics/ViewAngle.h"

#include <cmath>

namespace platform {

std::pair<double, double> ViewAngle::CosSin(double degrees) {
  const double turned = std::fmod(degrees, 360.0);
  const double quarters = turned / 90.0;
  if (quarters == std::round(quarters)) {
    // fmod keeps the sign: -90 gives -1, and adding 4 turns that into case 3.
    switch ((static_cast<int>(std::lround(quarters)) % 4 + 4) % 4) {
      case 0:
        return {1, 0};
      case 1:
        return {0, 1};
      case 2:
        return {-1, 0};
      default:
        return {0, -1};
    }
  }
  const double radians = turned * M_PI / 180.0;
  return {std::cos(radians), std::sin(radians)};
}

}  // namespace platform
