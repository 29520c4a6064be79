#include "app/StartScene.h"

#include "app/ApplicationManager.h"
#include "app/StartPage.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/os/AssetPaths.h"
#include "platform/uitree/UIDocument.h"

namespace app {

void BuildStartScene(platform::Scene& scene) {
  // The manager registers itself when it wakes, and every object of a loaded scene wakes before
  // any starts, so the page finds it; creating it first keeps that true even for a scene that is
  // already loaded, where objects wake as they are made.
  scene.CreateObject("ApplicationManager").AddComponent<ApplicationManager>();
  platform::SceneObject& page = scene.CreateObject("StartPage");
  page.AddComponent<platform::UIDocument>(platform::AssetPaths::Resolve("ui/start.xml"));
  page.AddComponent<StartPage>();
}

}  // namespace app
