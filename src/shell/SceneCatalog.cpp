/*
 * Ties each scene name to the function that builds it. HeadlessWalk waits for "Login", "Register"
 * and "Main" by these same strings, so a renamed scene must be changed there too.
 */
#include "shell/SceneCatalog.h"

#include "app/StartScene.h"
#include "conversation/MainScene.h"
#include "platform/engine/SceneManager.h"
#include "screens/AccountScenes.h"

namespace shell {

void SceneCatalog::RegisterAll(platform::SceneManager& scenes) {
  scenes.Register("Start", app::BuildStartScene);
  scenes.Register("Login", app::BuildLoginScene);
  scenes.Register("Register", app::BuildRegisterScene);
  scenes.Register("Main", app::BuildMainScene);
  scenes.Register("Setting", app::BuildSettingScene);
  scenes.Register("Feedback", app::BuildFeedbackScene);
}

}  // namespace shell
