#pragma once

#include <glm/vec3.hpp>

// Where the figure's parts are, in the frame it is modelled in: standing on y = 0, 1.7 m tall,
// facing +z, its left on +x. The model is moved to stand centred on the origin once it is built.
// Shapes and bones both read these, so a joint sits where its limb bends.
namespace modelgen::layout {

// Arms hang this far out from the body (radians; about 25 degrees) in the bind pose.
inline constexpr float kArmSine = 0.4226f;
inline constexpr float kArmCosine = 0.9063f;
inline constexpr glm::vec3 kLeftArmDirection{kArmSine, -kArmCosine, 0.0f};

inline constexpr glm::vec3 kHips{0.0f, 0.82f, 0.0f};
inline constexpr glm::vec3 kSpine{0.0f, 0.93f, 0.0f};
inline constexpr glm::vec3 kChest{0.0f, 1.04f, 0.0f};
inline constexpr glm::vec3 kNeck{0.0f, 1.185f, -0.01f};
inline constexpr glm::vec3 kHead{0.0f, 1.265f, -0.012f};
inline constexpr glm::vec3 kHeadTop{0.0f, 1.62f, 0.0f};

inline constexpr glm::vec3 kLeftClavicle{0.03f, 1.14f, 0.0f};
inline constexpr glm::vec3 kLeftShoulder{0.145f, 1.14f, 0.0f};
inline constexpr float kUpperArmLength = 0.2f;
inline constexpr float kLowerArmLength = 0.18f;
inline constexpr float kHandLength = 0.095f;
inline constexpr glm::vec3 kLeftElbow = kLeftShoulder + kLeftArmDirection * kUpperArmLength;
inline constexpr glm::vec3 kLeftWrist = kLeftElbow + kLeftArmDirection * kLowerArmLength;
inline constexpr glm::vec3 kLeftFingertips = kLeftWrist + kLeftArmDirection * kHandLength;

inline constexpr glm::vec3 kLeftHip{0.064f, 0.78f, 0.0f};
inline constexpr glm::vec3 kLeftKnee{0.067f, 0.38f, 0.006f};
inline constexpr glm::vec3 kLeftAnkle{0.068f, 0.095f, 0.0f};
inline constexpr glm::vec3 kLeftToe{0.068f, 0.03f, 0.105f};

// The face: features are laid out in the front view (x, y) and placed on the skin.
inline constexpr glm::vec3 kCraniumCentre{0.0f, 1.46f, -0.005f};
inline constexpr glm::vec3 kCraniumRadii{0.19f, 0.188f, 0.178f};
inline constexpr glm::vec3 kFaceCentre{0.0f, 1.37f, 0.02f};
inline constexpr glm::vec3 kFaceRadii{0.165f, 0.13f, 0.152f};
inline constexpr float kEyeX = 0.074f;
inline constexpr float kEyeY = 1.37f;
inline constexpr float kEyeHalfWidth = 0.031f;
inline constexpr float kEyeHalfHeight = 0.038f;
inline constexpr float kBrowY = 1.448f;
inline constexpr float kMouthY = 1.288f;
inline constexpr float kMouthHalfWidth = 0.024f;
inline constexpr float kChinY = 1.24f;
// The cheeks' blush.
inline constexpr float kCheekX = 0.108f;
inline constexpr float kCheekY = 1.318f;
// Below this the head's skin is the neck's.
inline constexpr float kJawY = 1.255f;

// The fringe's lower edge runs about here; the hairline of the face's window.
inline constexpr float kFringeY = 1.472f;
inline constexpr float kSkirtHemY = 0.53f;

// Mirrors a point of the figure's left side onto its right.
constexpr glm::vec3 Mirror(const glm::vec3& p) {
  return {-p.x, p.y, p.z};
}

}  // namespace modelgen::layout
