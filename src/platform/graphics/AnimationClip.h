#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/graphics/JointPose.h"

namespace platform {

// Keyframed joint motion of one skeleton: per channel, a joint's translation, rotation or scale
// at increasing times, interpolated linearly (rotations along the shorter arc) or held (step).
class AnimationClip {
 public:
  enum class Path { Translation, Rotation, Scale };
  struct Channel {
    int joint = 0;
    Path path = Path::Rotation;
    bool step = false;
    std::vector<float> times;
    // xyz for translations and scales, xyzw for rotations.
    std::vector<glm::vec4> values;
  };

  AnimationClip(std::string name, float length, std::vector<Channel> channels);

  const std::string& Name() const { return name; }
  // Seconds; the time of its last key.
  float Length() const { return length; }
  const std::vector<Channel>& Channels() const { return channels; }

  // Writes the clip's values at `seconds` (held at the first and last keys outside them) into
  // `pose`; joints without a channel keep what `pose` holds.
  void Sample(float seconds, Pose& pose) const;

 private:
  std::string name;
  float length;
  std::vector<Channel> channels;
};

}  // namespace platform
