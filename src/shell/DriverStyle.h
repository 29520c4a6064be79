#pragma once

#include <nlohmann/json.hpp>

namespace platform {
class Element;
}

namespace shell {

// An element's inline style as the driver answers it: only what code set, keyed by CSS name,
// shaped by each property's value kind. Colours are [r, g, b, a] from 0 to 1; opacity, angles
// in degrees and pixel lengths are numbers; percentages are strings ("38%"); scale is
// [x, y, z]; translate and transform-origin are [x, y] of numbers or percentage strings;
// keywords (and auto) and image references are strings.
class DriverStyle {
 public:
  static nlohmann::ordered_json Inline(const platform::Element& element);
  // A float as the shortest decimal that reads back to it (0.8f answers 0.8, not
  // 0.800000011920929); NaN and infinities answer null.
  static nlohmann::ordered_json Number(float value);
};

}  // namespace shell
