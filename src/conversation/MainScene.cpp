#include "conversation/MainScene.h"

#include "character/CharacterAssembly.h"
#include "conversation/Home.h"
#include "media/AgentVideo.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/os/AssetPaths.h"
#include "platform/uitree/UIDocument.h"
#include "ui/ToastUIToolkit.h"

namespace app {

void BuildMainScene(platform::Scene& scene) {
  CharacterAssembly::Build(scene);
  // The agent's video, when it publishes one, in a box of its own over the character.
  AgentVideo::AttachTo(scene);
  platform::SceneObject& page = scene.CreateObject("HomePage");
  auto& document =
      page.AddComponent<platform::UIDocument>(platform::AssetPaths::Resolve("ui/main.xml"));
  page.AddComponent<ToastUIToolkit>().uiDocument = &document;
  auto& home = page.AddComponent<Home>();
  // Read once: every later visit of the screen plays the same clip.
  static const std::shared_ptr<platform::AudioClip> loop =
      platform::AudioClip::Load(platform::AssetPaths::Resolve("audio/onboarding_loop.wav"));
  home.myClip = loop;
}

}  // namespace app
