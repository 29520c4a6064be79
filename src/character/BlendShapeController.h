#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/graphics/SkinnedMesh.h"

namespace app {

// Moves the face's blend-shape weights towards requested targets, a fixed fraction of the
// remaining distance per frame, addressing shapes by the names callers use (server names).
class BlendShapeController : public platform::Component {
 public:
  struct BlendShapeMap {
    std::string bleandShapeServerName;
    std::string bleandShapeName;
  };

  static constexpr float kSnapDistance = 0.1f;
  // Smaller moves are kept but not sent to the mesh, so a face at rest costs no mesh updates.
  static constexpr float kApplyThreshold = 0.001f;

  void SetBlendShapeExpression(const std::string& bleandShapeName, float blendShapeValue,
                               float transitionSpeed);

  platform::SkinnedMesh* skinnedMeshRenderer = nullptr;
  std::vector<BlendShapeMap> blendShapeMaps;
  std::unordered_map<std::string, int> blendShapeIndexMap;
  std::vector<float> currentValues;
  std::vector<float> targetValues;
  std::vector<float> transitionSpeeds;

 protected:
  void Start() override;
  void Update() override;

 private:
  int closeEyeIndex = -1;  // the shape whose updates are logged
};

}  // namespace app
