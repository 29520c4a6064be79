#pragma once

#include "modelgen/SdfField.h"

namespace modelgen {

// The head: its skin (skull, face, a soft chin and nose, the neck) and the hair, a bob with a
// fringe that frames the face.
class HeadShape {
 public:
  // The whole skin of head and neck; face features are placed on it.
  static SdfField Skin();
  // The skin without the scalp the hair hides, which would cost triangles nobody sees.
  static SdfField VisibleSkin();
  static SdfField Hair();

  // Below the fringe, the height of its lower edge at `x`: a row of rounded locks whose tips
  // point down.
  static float FringeEdge(float x);
};

}  // namespace modelgen
