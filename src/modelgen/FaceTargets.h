#pragma once

#include <array>
#include <string_view>

// The face's morph targets. Face features are given in states: the neutral face first, then one
// state per target in the targets' order.
namespace modelgen {

inline constexpr int kNeutralState = 0;
inline constexpr int kMouthOpenState = 1;
inline constexpr int kCloseEyeState = 2;
inline constexpr int kFaceStates = 3;

inline constexpr std::array<std::string_view, 2> kFaceTargetNames = {"blendShape1.Mouth_Open",
                                                                     "blendShape2.Close_Eye"};

}  // namespace modelgen
