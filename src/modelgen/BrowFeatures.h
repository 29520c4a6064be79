#pragma once

#include "modelgen/DecalPatch.h"

namespace modelgen {

// A soft arched brow above each eye, fuller at its inner end.
class BrowFeatures {
 public:
  // `side` is +1 for the left brow (on +x), -1 for the right.
  static DecalPatch Patch(float side);
};

}  // namespace modelgen
