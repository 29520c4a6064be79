#pragma once

#include <array>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "modelgen/Pose.h"
#include "modelgen/Skeleton.h"

namespace modelgen {

// Puts a skeleton into poses: where each joint ends up, and the rotations that bring an arm's
// hand to a point with its palm a given way.
class PoseSolver {
 public:
  explicit PoseSolver(const Skeleton& skeleton) : skeleton(skeleton) {}

  struct Placed {
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 position{0.0f};
  };
  std::array<Placed, kJointCount> Solve(const Pose& pose) const;

  // Bends the arm (`left` or right; its shoulder and everything above as already posed) so the
  // wrist reaches `wrist` (or as near as the arm allows) with the elbow towards `pole`, and the
  // hand points along `handDirection` with its palm facing `palm`. Directions are in the model's
  // frame. The upper arm swings without turning about itself; the forearm takes half the turn
  // the palm needs and the hand the rest, as a wrist does.
  void Reach(Pose& pose, bool left, const glm::vec3& wrist, const glm::vec3& pole,
             const glm::vec3& handDirection, const glm::vec3& palm) const;

  // Bends the legs (Hips as already posed, no higher than bound) so the feet stay where they
  // stand in the bind pose, flat on the ground, knees forward.
  void PlantFeet(Pose& pose) const;

  // Turns `joint` by `rotation` about its own position, in the model's frame.
  void TurnInModel(Pose& pose, Joint joint, const glm::quat& rotation) const;

  // The rotation taking direction `from` to `to` with `fromUp` (perpendicular-ish to `from`)
  // brought as near as possible to `toUp`.
  static glm::quat Aim(const glm::vec3& from, const glm::vec3& fromUp, const glm::vec3& to,
                       const glm::vec3& toUp);
  // The smallest rotation taking direction `from` to `to`.
  static glm::quat Swing(const glm::vec3& from, const glm::vec3& to);

 private:
  // Where the middle joint of a two-bone limb goes for its end to reach `target` (or as near as
  // it can), bending towards `pole`; also where the end then is.
  static void Bend(const glm::vec3& root, float first, float second, const glm::vec3& target,
                   const glm::vec3& pole, glm::vec3& middle, glm::vec3& end);

  const Skeleton& skeleton;
};

}  // namespace modelgen
