/*
 * Assembles the login, register, settings and feedback scenes, each around a single page object.
 * CreatePage makes the object with its document, the toasts or the dialog manager follow, and the
 * controller is added last. Login and Feedback look for the document on their own scene object, so
 * controller and document must stay on the same one.
 */
#include "screens/AccountScenes.h"

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/os/AssetPaths.h"
#include "platform/uitree/UIDocument.h"
#include "screens/Feedback.h"
#include "screens/Login.h"
#include "screens/Register.h"
#include "screens/Setting.h"
#include "ui/DialogManager.h"
#include "ui/ToastUIToolkit.h"

namespace app {

namespace {

// The page object with its document; the document comes first so that everything after it
// finds it when it wakes.
platform::SceneObject& CreatePage(platform::Scene& scene, const char* objectName,
                                  const char* documentAsset) {
  platform::SceneObject& page = scene.CreateObject(objectName);
  // A document that fails to load still leaves the component with an empty one, so the rest of the
  // page is built either way.
  page.AddComponent<platform::UIDocument>(platform::AssetPaths::Resolve(documentAsset));
  return page;
}

void AddToasts(platform::SceneObject& page) {
  // The document is looked up right here, so this must run after CreatePage.
  page.AddComponent<ToastUIToolkit>().uiDocument = page.GetComponent<platform::UIDocument>();
}

}  // namespace

void BuildLoginScene(platform::Scene& scene) {
  platform::SceneObject& page = CreatePage(scene, "LoginPage", "ui/login.xml");
  AddToasts(page);
  page.AddComponent<Login>();
}

void BuildRegisterScene(platform::Scene& scene) {
  platform::SceneObject& page = CreatePage(scene, "RegisterPage", "ui/register.xml");
  AddToasts(page);
  page.AddComponent<Register>();
}

void BuildSettingScene(platform::Scene& scene) {
  platform::SceneObject& page = CreatePage(scene, "SettingPage", "ui/setting.xml");
  page.AddComponent<DialogManager>();
  page.AddComponent<Setting>();
}

void BuildFeedbackScene(platform::Scene& scene) {
  platform::SceneObject& page = CreatePage(scene, "FeedbackPage", "ui/feedback.xml");
  AddToasts(page);
  page.AddComponent<Feedback>();
}

}  // namespace app
