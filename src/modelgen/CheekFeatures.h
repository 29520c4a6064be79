#pragma once

#include "modelgen/DecalPatch.h"

namespace modelgen {

// A soft oval of blush on each cheek, below and outside the eye.
class CheekFeatures {
 public:
  // `side` is +1 for the left cheek (on +x), -1 for the right.
  static DecalPatch Patch(float side);
};

}  // namespace modelgen
