/*
 * Eases blend-shape weights towards their targets and hands the changes to the mesh. Start
 * resolves the configured names to mesh indexes and sizes three arrays that share those indexes.
 * SetBlendShapeExpression then records just a target and a speed, and Update does the moving frame
 * by frame. A request made before Start has filled the name map is dropped with a warning.
 */
#include "character/BlendShapeController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/log/Log.h"

namespace app {

using platform::Log;

namespace {
constexpr const char* kLoggedShape = "blendShape2.Close_Eye";
}  // namespace

void BlendShapeController::Start() {
  skinnedMeshRenderer = GetSceneObject().GetComponent<platform::SkinnedMesh>();
  if (skinnedMeshRenderer == nullptr) {
    Log::Error("请绑定模型的变形器");
    return;
  }
  for (const BlendShapeMap& map : blendShapeMaps) {
    const int index = skinnedMeshRenderer->GetBlendShapeIndex(map.bleandShapeName);
    if (index < 0) {
      Log::Warning("创建映射关系的时候未找到名称为{0}的变形器", map.bleandShapeName);
      continue;
    }
    // A repeated server name would silently re-point the name; the first mapping stays.
    if (!blendShapeIndexMap.emplace(map.bleandShapeServerName, index).second) {
      Log::Warning("创建映射关系的时候名称{0}重复，忽略对变形器{1}的映射",
                   map.bleandShapeServerName, map.bleandShapeName);
      continue;
    }
    Log::Info("创建映射关系的时候找到名称为{0}的变形器---blendShapeIndex {1}", map.bleandShapeName,
              index);
  }
  const size_t count = static_cast<size_t>(skinnedMeshRenderer->BlendShapeCount());
  // The arrays span the whole mesh, mapped shapes or not, because the name map holds mesh indexes
  // that the setter uses directly as subscripts. Weights are taken to start at 0.
  currentValues.assign(count, 0.0f);
  targetValues.assign(count, 0.0f);
  transitionSpeeds.assign(count, 0.0f);
  closeEyeIndex = skinnedMeshRenderer->GetBlendShapeIndex(kLoggedShape);
}

void BlendShapeController::SetBlendShapeExpression(const std::string& bleandShapeName,
                                                   float blendShapeValue, float transitionSpeed) {
  const auto entry = blendShapeIndexMap.find(bleandShapeName);
  if (entry == blendShapeIndexMap.end()) {
    Log::Warning("未找到名称为{0}的变形器", bleandShapeName);
    return;
  }
  targetValues[entry->second] = blendShapeValue;
  transitionSpeeds[entry->second] = transitionSpeed;
  Log::Info("设置名称为{0}的变形器---blendShapeValue {1}", bleandShapeName, blendShapeValue);
}

void BlendShapeController::Update() {
  if (skinnedMeshRenderer == nullptr) {
    return;
  }
  const size_t count = currentValues.size();
  for (size_t i = 0; i < count; ++i) {
    const float current = currentValues[i];
    const float target = targetValues[i];
    // With target 100 and speed 0.2, a weight of 0 goes to 20, 36, 48.8 and so on; a remainder
    // under 0.1 is closed in one step, which ends the approach. A speed of 1 or more lands at
    // once, and 0 or less holds the weight unless it is already that close.
    const float next =
        std::abs(current - target) >= kSnapDistance
            ? current + (target - current) * std::clamp(transitionSpeeds[i], 0.0f, 1.0f)
            : target;
    currentValues[i] = next;
    if (std::abs(next - current) > kApplyThreshold) {
      const int index = static_cast<int>(i);
      if (index == closeEyeIndex) {
        Log::Info("更新名称为{0}的变形器---currentValues {1}---targetValues {2}", kLoggedShape,
                  next, target);
      }
      skinnedMeshRenderer->SetBlendShapeWeight(index, next);
    }
  }
}

}  // namespace app
