#pragma once

#include <string_view>

#include "platform/paint/DisplayItem.h"

namespace platform {

class Animator;
class SkinnedMesh;

// A figure's look from its animator and mesh: each state has a pose of its own, a transition
// blends the two it runs between, and the blend shapes named for the eyes and the mouth close
// the eyes and open the mouth.
class FigurePose {
 public:
  static FigureLook Of(const Animator* animator, const SkinnedMesh* mesh);
  // The pose of one state, the same for the same name.
  static FigureLook OfState(std::string_view stateName);
};

}  // namespace platform
