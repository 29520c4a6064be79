#pragma once

#include <memory>

#include "platform/engine/Component.h"

namespace platform {
class Element;
class Sequence;
}  // namespace platform

namespace app {

class ApplicationManager;

// The start scene's screen: shows the title for three seconds, then hands over to the
// application manager's boot decision.
class StartPage : public platform::Component {
 public:
  // Read when the page starts; the manager registers itself when it wakes, before any start.
  ApplicationManager* appManager = nullptr;
  // The root of the UI document on the page's own scene object.
  platform::Element* root = nullptr;

  // Runs once, when the title sequence ends.
  void OnAnimationComplete();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void HandleTitleFadeInOut();

  std::shared_ptr<platform::Sequence> titleSequence;
};

}  // namespace app
