#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/AppServices.h"
#include "app/ApplicationManager.h"
#include "app/CredentialStore.h"
#include "app/SceneTransitionManager.h"
#include "app/SessionSteps.h"
#include "net/NetworkManager.h"
#include "net/ScriptedServer.h"
#include "platform/engine/FrameLoop.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"
#include "platform/os/OsServices.h"
#include "platform/storage/PreferenceStore.h"

// A frame loop with the session spine: a scripted backend on loopback, a data folder of its
// own, credentials installed there, and the app's scenes registered as empty marker scenes.
class SessionFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  void SetUp() override {
    platform::Logger::Instance().AddSink(capture);
    std::string pattern = (std::filesystem::temp_directory_path() / "session-XXXXXX").string();
    dataDir = ::mkdtemp(pattern.data());
    app::AppSettings settings;
    settings.backendUrl = server.Url() + "/";
    settings.dataDir = dataDir;
    services = std::make_unique<app::AppServices>(std::move(settings));
    RegisterScenes();
  }

  void TearDown() override {
    services.reset();
    platform::Logger::Instance().RemoveSink(capture);
    std::filesystem::remove_all(dataDir);
  }

  // A new launch of the app: stores read back from the data folder, a fresh loop and layer.
  void Relaunch() {
    services->Reset();
    RegisterScenes();
  }

  void RegisterScenes() {
    loop = &services->Loop();
    for (const char* name : {"Start", "Login", "Register", "Main", "Setting", "Feedback"}) {
      loop->Scenes().Register(name, [name](platform::Scene& scene) {
        scene.CreateObject(std::string(name) + ".marker");
      });
    }
  }

  app::CredentialStore& Credentials() { return services->Credentials(); }

  // The start scene's manager, registered as the app does.
  app::ApplicationManager& StartManager() {
    platform::SceneObject& object = loop->Scenes().CreateObject("ApplicationManager");
    auto& manager = object.AddComponent<app::ApplicationManager>();
    Step();
    return manager;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      loop->Step(kFrame);
    }
  }

  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
    return session_steps::StepUntil(*loop, done, maxFrames);
  }

  std::string ActiveScene() { return loop->Scenes().ActiveScene().Name(); }
  bool Transitioning() { return session_steps::Transitioning(); }
  std::string SettledScene(int maxFrames = 600) {
    return session_steps::SettledScene(*loop, maxFrames);
  }

  std::shared_ptr<platform::CaptureLogSink> capture = std::make_shared<platform::CaptureLogSink>();
  ScriptedServer server;
  std::filesystem::path dataDir;
  std::unique_ptr<app::AppServices> services;
  platform::FrameLoop* loop = nullptr;
};
