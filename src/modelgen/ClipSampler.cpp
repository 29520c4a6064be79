#include "modelgen/ClipSampler.h"

#include <cmath>
#include <utility>

namespace modelgen {

AnimationClip ClipSampler::Sample(std::string name, float length,
                                  const std::function<Pose(float)>& pose) {
  AnimationClip clip;
  clip.name = std::move(name);
  clip.length = length;
  const int intervals = static_cast<int>(std::lround(length * kSamplesPerSecond));
  for (int i = 0; i <= intervals; ++i) {
    const bool last = i == intervals;
    const float time =
        last ? length : length * static_cast<float>(i) / static_cast<float>(intervals);
    clip.times.push_back(time);
    const Pose sample = last ? Pose() : pose(time);
    for (int j = 0; j < kJointCount; ++j) {
      glm::quat q = last ? clip.rotations[j].front() : glm::normalize(sample.local[j]);
      // Of the two quaternions for a rotation, the one nearer the previous sample, so that
      // interpolating between them takes the short way.
      const bool flip =
          clip.rotations[j].empty() ? q.w < 0.0f : glm::dot(q, clip.rotations[j].back()) < 0.0f;
      if (flip && !last) {
        q = -q;
      }
      clip.rotations[j].push_back(q);
    }
    clip.hipsOffsets.push_back(last ? clip.hipsOffsets.front() : sample.hipsOffset);
  }
  return clip;
}

}  // namespace modelgen
