#pragma once

#include <cstdint>
#include <string_view>

namespace modelgen {

// The skeleton's joints in the order the skin lists them. Left is the figure's own left (+x).
enum class Joint : uint8_t {
  Hips,
  Spine,
  Chest,
  Neck,
  Head,
  LeftShoulder,
  LeftUpperArm,
  LeftLowerArm,
  LeftHand,
  RightShoulder,
  RightUpperArm,
  RightLowerArm,
  RightHand,
  LeftUpperLeg,
  LeftLowerLeg,
  LeftFoot,
  RightUpperLeg,
  RightLowerLeg,
  RightFoot,
};

inline constexpr int kJointCount = 19;

constexpr int Index(Joint joint) {
  return static_cast<int>(joint);
}
std::string_view JointName(Joint joint);

}  // namespace modelgen
