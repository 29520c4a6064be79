#pragma once

namespace platform {
class Scene;
}  // namespace platform

namespace app {

// Builders of the account scenes, registered under "Login", "Register", "Setting" and
// "Feedback". Each scene is one object holding the screen's UI document, its toasts (or, for
// the settings, its dialogs) and its controller.
void BuildLoginScene(platform::Scene& scene);
void BuildRegisterScene(platform::Scene& scene);
void BuildSettingScene(platform::Scene& scene);
void BuildFeedbackScene(platform::Scene& scene);

}  // namespace app
