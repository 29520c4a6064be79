#pragma once

#include <functional>
#include <string>

#include "modelgen/AnimationClip.h"
#include "modelgen/Pose.h"

namespace modelgen {

// Samples a looping motion, given as the pose at each time, into a clip.
class ClipSampler {
 public:
  static constexpr int kSamplesPerSecond = 10;

  // Samples from 0 to `length`; the last sample is a copy of the first, so the loop closes
  // exactly whatever `pose` returns at `length`.
  static AnimationClip Sample(std::string name, float length,
                              const std::function<Pose(float)>& pose);
};

}  // namespace modelgen
