#pragma once

#include <utility>

namespace platform {

// Turns about the view axis, in degrees.
class ViewAngle {
 public:
  // Cosine and sine, exact at quarter turns (so that a picture turned by 90 degrees lands on
  // whole pixels).
  static std::pair<double, double> CosSin(double degrees);
};

}  // namespace platform
