#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/FrameTimer.h"

namespace app {

class BlendShapeController;

// Two repeating face actions over the blend shapes: mouth flapping and eye blinking. Stopping
// an action keeps its timer and phase, so starting it again continues the cycle.
class FaceActionController : public platform::Component {
 public:
  void StartMouthFlap() { mouthFlapping = true; }
  void StopMouthFlap();
  void StartBlink() { blinking = true; }
  void StopBlink();
  bool IsBlinking() const { return blinking; }

  BlendShapeController* blendShapeController = nullptr;
  std::string mouthBlendShapeName = "s_mouth";
  std::string blinkBlendShapeName = "s_blink";
  bool mouthFlapping = false;
  bool mouthOpen = false;
  float mouthFlapInterval = 0.2f;
  platform::FrameTimer mouthTimer;
  bool blinking = false;
  bool eyeClosing = false;
  float blinkInterval = 0.5f;
  float blinkSpeed = 0.3f;
  platform::FrameTimer blinkTimer;

 protected:
  void Start() override;
  void Update() override;

 private:
  void HandleKeys();
  void StepMouth();
  void StepBlink();
};

}  // namespace app
