#include "conversation/Home.h"

#include "app/ApplicationManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/uitree/ClickEvent.h"
#include "platform/uitree/UIDocument.h"

namespace app {

using platform::Log;

void Home::OnEnable() {
  uiDocument = GetSceneObject().GetComponent<platform::UIDocument>();
}

void Home::Start() {
  appManager = ApplicationManager::Instance;
  if (uiDocument == nullptr) {
    Log::Error("Home: no UI document on {0}", GetSceneObject());
    return;
  }
  platform::Element& root = uiDocument->RootElement();
  setting = root.Find("setting");
  if (setting != nullptr) {
    setting->RegisterCallback<platform::ClickEvent>(
        [this](platform::ClickEvent&) { OnClickSetting(); });
  }
}

void Home::OnClickSetting() {
  Log::Info("Click Setting!！！！");
  if (appManager != nullptr) {
    appManager->SwitchToSettingScene();
  }
}

}  // namespace app
