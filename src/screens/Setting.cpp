/*
 * Connects a settings screen to the application manager, which carries out the scene changes.
 * Start finds the elements and then calls BindEvent, which has to come after the lookups because
 * it skips elements that are still null. Signing out takes one more step: the exit button only
 * opens a dialog, and the stored user is deleted in its confirm callback.
 */
#include "screens/Setting.h"

#include "app/ApplicationManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/os/AppVersion.h"
#include "platform/uitree/Button.h"
#include "platform/uitree/ClickEvent.h"
#include "platform/uitree/Label.h"
#include "platform/uitree/UIDocument.h"
#include "ui/DialogManager.h"

namespace app {

using platform::Log;

void Setting::Start() {
  appManager = ApplicationManager::Instance;
  auto* document = GetSceneObject().GetComponent<platform::UIDocument>();
  if (document == nullptr) {
    Log::Error("Setting: no UI document on {0}", GetSceneObject());
    return;
  }
  rootElement = &document->RootElement();
  backIcon = rootElement->Find("backIcon");
  version = rootElement->Find<platform::Label>("version");
  feedbackButton = rootElement->Find<platform::Button>("feedback");
  exitButton = rootElement->Find<platform::Button>("exitLogin");
  if (version != nullptr) {
    version->SetText(platform::AppVersion::Version());
  }
  BindEvent();
}

void Setting::BindEvent() {
  if (backIcon != nullptr) {
    backIcon->RegisterCallback<platform::ClickEvent>([this](platform::ClickEvent&) {
      Log::Info("返回主页面");
      if (appManager != nullptr) {
        appManager->SwitchToMainScene();
      }
    });
  }
  if (exitButton != nullptr) {
    exitButton->OnClicked([this] { OnExitClicked(); });
  }
  if (feedbackButton != nullptr) {
    feedbackButton->OnClicked([this] {
      if (appManager != nullptr) {
        appManager->SwitchToFeedbackScene();
      }
    });
  }
}

void Setting::OnExitClicked() {
  Log::Info("退出登录");
  // Looked up at the moment of the click; with no dialog there is no way to confirm, so the user
  // stays signed in.
  if (DialogManager::Instance == nullptr) {
    Log::Error("Setting: no dialog component in this scene");
    return;
  }
  // Cancelling, or tapping the dimmed area, leaves the user signed in.
  DialogManager::Instance->ShowConfirmDialog("提示", "确定要退出当前登录吗",
                                             [manager = appManager] {
                                               // The lambda holds the manager pointer and not this,
                                               // so confirming does not depend on this component
                                               // still existing.
                                               if (manager != nullptr) {
                                                 // Deleting comes first, so the login scene is
                                                 // requested only after the call that removes the
                                                 // user.
                                                 manager->deleteUserInfo();
                                                 manager->SwitchToLoginScene();
                                               }
                                             });
}

}  // namespace app
