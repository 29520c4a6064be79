#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <vector>

namespace shell::testing {

// Where the "corners" pattern's colours land on screen for each rotation of the frame: its red
// top left corner goes round clockwise.
class TurnedCorners {
 public:
  using Rgb = std::array<int, 3>;
  struct Case {
    int rotation;
    // Top left, top right, bottom right, bottom left.
    std::array<Rgb, 4> corners;
  };

  static std::vector<Case> Cases() {
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    return {{0, {red, green, white, blue}},
            {90, {blue, red, green, white}},
            {180, {white, blue, red, green}},
            {270, {green, white, blue, red}}};
  }

  // Probes `inset` pixels inside each corner of the box (x0, y0) .. (x1, y1), inclusive.
  static void Expect(const Case& c, int x0, int y0, int x1, int y1, int inset,
                     const std::function<Rgb(int, int)>& at) {
    const std::array<Rgb, 4> seen{at(x0 + inset, y0 + inset), at(x1 - inset, y0 + inset),
                                  at(x1 - inset, y1 - inset), at(x0 + inset, y1 - inset)};
    for (size_t i = 0; i < 4; ++i) {
      for (size_t channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(seen[i][channel], c.corners[i][channel], 3) << "corner " << i;
      }
    }
  }
};

}  // namespace shell::testing
