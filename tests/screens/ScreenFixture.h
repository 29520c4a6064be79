#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppServices.h"
#include "app/ApplicationManager.h"
#include "app/CredentialStore.h"
#include "app/SceneTransitionManager.h"
#include "app/SessionSteps.h"
#include "conversation/MainScene.h"
#include "net/NetworkManager.h"
#include "net/ScriptedServer.h"
#include "platform/log/Logger.h"
#include "platform/os/OsServices.h"
#include "platform/uitree/UiInput.h"
#include "screens/AccountScenes.h"
#include "support/UiHarness.h"
#include "ui/ToastUIToolkit.h"

// The app's account scenes on the virtual clock, with the session spine, a data folder of
// their own and a scripted backend on loopback (a test may point the app at another one).
class ScreenFixture : public ::testing::Test {
 protected:
  static constexpr const char* kSite = "https://site.example/";

  void SetUp() override {
    platform::Logger::Instance().SetStderrEnabled(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "screens-XXXXXX").string();
    dataDir = ::mkdtemp(pattern.data());
    settings.siteUrl = kSite;
    settings.dataDir = dataDir;
    UseBackend(scripted.Url());
    Launch();
  }

  void TearDown() override {
    ui.reset();
    platform::Logger::Instance().SetStderrEnabled(true);
    std::filesystem::remove_all(dataDir);
  }

  // A new run of the app on the same data folder: stores read back from disk, a fresh HTTP
  // layer, a fresh frame loop with the scenes and the application manager.
  void Launch() {
    if (ui) {
      ui->Relaunch();
    } else {
      ui = std::make_unique<support::UiHarness>(settings);
    }
    auto& scenes = ui->Loop().Scenes();
    scenes.Register("Login", app::BuildLoginScene);
    scenes.Register("Register", app::BuildRegisterScene);
    scenes.Register("Setting", app::BuildSettingScene);
    scenes.Register("Feedback", app::BuildFeedbackScene);
    scenes.Register("Main", [this](platform::Scene& scene) {
      ++mainLoads;
      app::BuildMainScene(scene);
    });
    platform::SceneObject& object = scenes.CreateObject("ApplicationManager");
    manager = &object.AddComponent<app::ApplicationManager>();
    ui->Step();
  }

  void UseBackend(const std::string& url) {
    settings.backendUrl = url + "/";
    if (ui) {
      ui->Services().Settings().backendUrl = settings.backendUrl;
    }
    if (app::NetworkManager::HasInstance()) {
      app::NetworkManager::Instance().BaseUrl = url + "/";
    }
  }

  // Loads a scene straight away (no fade) and lets its screen start.
  void Open(const std::string& scene) {
    ui->LoadScene(scene);
    ui->Step();
  }

  void SignIn(int userId, const std::string& token) {
    manager->saveUserInfo(userId, token);
    app::UserData user;
    user.user_id = userId;
    user.access_token = token;
    user.phone_number = "13800138000";
    manager->MutableUserData() = user;
  }

  bool StepUntil(const std::function<bool()>& done, int maxFrames = 1200) {
    return session_steps::StepUntil(ui->Loop(), done, maxFrames);
  }
  // Until no request is in flight and its answer has been handled.
  void Settle() {
    StepUntil([&] { return !Busy(); });
    ui->Step();
  }
  bool Busy() { return session_steps::Busy(ui->Loop()); }

  std::string ActiveScene() { return ui->Loop().Scenes().ActiveScene().Name(); }
  bool Transitioning() { return session_steps::Transitioning(); }
  std::string SettledScene() { return session_steps::SettledScene(ui->Loop(), 1200); }

  std::vector<std::string> Toasts() {
    auto* toasts = app::ToastUIToolkit::Instance;
    return toasts ? toasts->AliveTexts() : std::vector<std::string>{};
  }
  bool Toasted(const std::string& text) {
    for (const auto& shown : Toasts()) {
      if (shown == text) {
        return true;
      }
    }
    return false;
  }

  // The bodies the scripted backend was sent on `path`.
  std::vector<nlohmann::json> Sent(const std::string& path) {
    std::vector<nlohmann::json> bodies;
    for (const auto& seen : scripted.Requests()) {
      if (seen.path == path) {
        bodies.push_back(nlohmann::json::parse(seen.body, nullptr, false));
      }
    }
    return bodies;
  }

  // Taps the element showing `text` (dialog buttons have no names).
  void TapText(const std::string& text) {
    platform::Element* shown = platform::UiInput::FindByText(text);
    ASSERT_NE(shown, nullptr) << "nothing shows " << text;
    EXPECT_EQ(platform::UiInput::Tap(*shown), platform::UiActionResult::Done);
  }

  app::CredentialStore& Credentials() { return ui->Services().Credentials(); }
  platform::OsServices& Os() { return ui->Services().Os(); }

  ScriptedServer scripted;
  std::filesystem::path dataDir;
  app::AppSettings settings;
  std::unique_ptr<support::UiHarness> ui;
  app::ApplicationManager* manager = nullptr;
  int mainLoads = 0;
};
