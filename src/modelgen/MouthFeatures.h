#pragma once

#include <vector>

#include "modelgen/DecalPatch.h"

namespace modelgen {

// A small smiling mouth: the dark inside between rose lips, nearly shut in the neutral face.
// Opening drops the lower lip with the jaw, showing the inside and the tongue.
class MouthFeatures {
 public:
  static std::vector<DecalPatch> Patches();
};

}  // namespace modelgen
