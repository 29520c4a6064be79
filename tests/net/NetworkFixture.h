#pragma once

#include <memory>
#include <optional>

#include "app/SessionFixture.h"
#include "platform/engine/Attempt.h"
#include "platform/uitree/UIDocument.h"
#include "ui/ToastUIToolkit.h"

// The session spine with a screen that shows toasts and starts requests, as the app's screens do.
class NetworkFixture : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    manager = &StartManager();
    platform::SceneObject& screen = loop->Scenes().CreateObject("screen");
    screen.AddComponent<platform::UIDocument>();
    owner = &screen.AddComponent<app::ToastUIToolkit>();
  }

  // Runs one awaited request to its end and keeps what came back.
  template <class T>
  platform::Outcome<T> Await(platform::Task<T> task) {
    auto outcome = std::make_shared<std::optional<platform::Outcome<T>>>();
    owner->StartRoutine([](platform::Task<T> t, auto into) -> platform::Routine {
      *into = co_await platform::Attempt(t);
    }(std::move(task), outcome));
    StepUntil([&] { return outcome->has_value(); }, 1200);
    return outcome->value_or(platform::Outcome<T>::Failed("never settled"));
  }

  app::ApplicationManager* manager = nullptr;
  app::ToastUIToolkit* owner = nullptr;
};
