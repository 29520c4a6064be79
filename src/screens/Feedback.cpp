/*
 * Runs the feedback page. Start finds the controls and wires them, a click on submit reads and
 * checks the text, and SubmitRoutine posts it and reports the outcome. The routine resumes after
 * the click handler has returned and then works on the component's fields again.
 */
#include "screens/Feedback.h"

#include <optional>

#include "app/ApplicationManager.h"
#include "net/FeedbackRequest.h"
#include "net/FeedbackResponse.h"
#include "net/NetworkManager.h"
#include "platform/engine/Attempt.h"
#include "platform/engine/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/uitree/Button.h"
#include "platform/uitree/ClickEvent.h"
#include "platform/uitree/TextField.h"
#include "platform/uitree/UIDocument.h"
#include "screens/PlaceholderField.h"
#include "ui/ScreenToast.h"

namespace app {

using platform::Log;

void Feedback::Start() {
  appManager = ApplicationManager::Instance;
  auto* document = GetSceneObject().GetComponent<platform::UIDocument>();
  if (document == nullptr) {
    Log::Error("Feedback: no UI document on {0}", GetSceneObject());
    // Without a document nothing gets wired, so the page shows no reaction to clicks.
    return;
  }
  root = &document->RootElement();
  feedbackInputField = root->Find<platform::TextField>("feedbackInputField");
  if (feedbackInputField != nullptr) {
    // In a single-line field the keys that add a line break do nothing.
    feedbackInputField->SetMultiline(true);
  }
  if (auto* submitButton = root->Find<platform::Button>("submitButton")) {
    submitButton->OnClicked([this] { OnSubmitButtonClicked(); });
  }
  backIcon = root->Find("backIcon");
  if (backIcon != nullptr) {
    backIcon->RegisterCallback<platform::ClickEvent>([this](platform::ClickEvent&) {
      // Tested at each click, since Start wires the icon even when there is no manager.
      if (appManager != nullptr) {
        appManager->SwitchToSettingScene();
      }
    });
  }
  SetPlaceholder(feedbackInputField, kPlaceholder);
}

void Feedback::SetPlaceholder(platform::TextField* textField, const std::string& placeholderText) {
  PlaceholderField::Install(textField, placeholderText);
}

void Feedback::OnSubmitButtonClicked() {
  const std::string text = PlaceholderField::Read(feedbackInputField, kPlaceholder);
  // Empty input ends here, so no request is started for it.
  if (text.empty()) {
    Log::Info("请输入有效的意见反馈");
    ScreenToast::Show("请输入有效的意见反馈");
    return;
  }
  StartRoutine(SubmitRoutine(text));
}

// Takes the text by value: the click handler's own string is gone by the time the answer arrives.
platform::Routine Feedback::SubmitRoutine(std::string text) {
  FeedbackRequest request;
  request.content = text;
  const auto response = co_await platform::Attempt(
      NetworkManager::Instance().PostAsync<FeedbackResponse>("/api/user/feedback", request));
  // A failed request arrives as a result that tests false, with the reason in its failure member.
  if (!response) {
    // The request layer has shown what the user needs; the text stays for another try.
    Log::Error("提交意见反馈异常:{0}", response.failure);
    co_return;
  }
  ScreenToast::Show(response->code == 200 ? "反馈成功" : "反馈失败");
  Log::Info("提交意见反馈: {0}", text);
  if (feedbackInputField != nullptr) {
    // SetValue rather than the silent setter, so listeners on the field hear that it was emptied.
    feedbackInputField->SetValue("");
  }
}

}  // namespace app
