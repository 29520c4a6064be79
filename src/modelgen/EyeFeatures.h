#pragma once

#include <vector>

#include "modelgen/DecalPatch.h"

namespace modelgen {

// One big eye: the white, a tall iris lighter at the bottom, the pupil, two highlights, a lash
// line along the top and a lid. Closing the eye sweeps the lid down over it from the top while
// the eye squashes down towards its lower edge, and the lash line comes to rest along the
// closed lid.
class EyeFeatures {
 public:
  // `side` is +1 for the left eye (on +x), -1 for the right.
  static std::vector<DecalPatch> Patches(float side);
};

}  // namespace modelgen
