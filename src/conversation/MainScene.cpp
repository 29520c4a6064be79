#include "conversation/MainScene.h"

#include "character/CharacterAssembly.h"
#include "conversation/Home.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/os/AssetPaths.h"
#include "platform/uitree/UIDocument.h"
#include "ui/ToastUIToolkit.h"

namespace app {

void BuildMainScene(platform::Scene& scene) {
  CharacterAssembly::Build(scene);
  platform::SceneObject& page = scene.CreateObject("HomePage");
  auto& document =
      page.AddComponent<platform::UIDocument>(platform::AssetPaths::Resolve("ui/main.xml"));
  page.AddComponent<ToastUIToolkit>().uiDocument = &document;
  page.AddComponent<Home>();
}

}  // namespace app
