#pragma once

#include <vector>

#include "modelgen/Material.h"

namespace modelgen {

// The figure's materials, in the order the file lists them.
enum class Paint {
  Skin,
  Hair,
  Dress,
  Collar,
  Shoes,
  Socks,
  EyeWhite,
  Iris,
  IrisLight,
  Pupil,
  Highlight,
  Lash,
  Brow,
  Lips,
  MouthInterior,
  Tongue,
  Blush,
};

class Palette {
 public:
  // Soft colours that sit on the app's pale green and beside its warm orange buttons.
  static std::vector<Material> Materials();
  static int Index(Paint paint) { return static_cast<int>(paint); }
};

}  // namespace modelgen
