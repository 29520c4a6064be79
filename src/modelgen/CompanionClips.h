#pragma once

#include <vector>

#include "modelgen/AnimationClip.h"
#include "modelgen/Skeleton.h"

namespace modelgen {

// The five looping clips the character plays: a greeting wave, standing idle, listening,
// thinking and speaking. Each motion is a sum of waves whose periods divide its length, so the
// clip loops without a jump.
class CompanionClips {
 public:
  static std::vector<AnimationClip> All(const Skeleton& skeleton);
};

}  // namespace modelgen
