#pragma once

#include "modelgen/SdfField.h"

namespace modelgen {

// Below the head: an A-line dress with puffed sleeves and a round collar, arms ending in
// mitten hands, legs and round-toed shoes. Limbs are built on the left (+x) and mirrored.
class BodyShape {
 public:
  static SdfField Dress();
  static SdfField Collar();
  // One arm with its hand; `side` is +1 for the left, -1 for the right.
  static SdfField Arm(float side);
  // One leg from under the skirt down into its shoe.
  static SdfField Leg(float side);
  static SdfField Shoe(float side);
  // A short sock over the ankle with a rolled cuff, going down into the shoe.
  static SdfField Sock(float side);
};

}  // namespace modelgen
