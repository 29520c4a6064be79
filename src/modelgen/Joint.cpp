/*
 * Looks a joint's name up by its enum value, so the table must keep the enum's order: Head is 4
 * and finds the fifth name. The index is not checked.
 */
#include "modelgen/Joint.h"

#include <array>

namespace modelgen {

std::string_view JointName(Joint joint) {
  static constexpr std::array<std::string_view, kJointCount> kNames = {
      "Hips",          "Spine",         "Chest",         "Neck",         "Head",
      "LeftShoulder",  "LeftUpperArm",  "LeftLowerArm",  "LeftHand",     "RightShoulder",
      "RightUpperArm", "RightLowerArm", "RightHand",     "LeftUpperLeg", "LeftLowerLeg",
      "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot"};
  return kNames[static_cast<size_t>(joint)];
}

}  // namespace modelgen
