#pragma once

#include <memory>

#include "app/AppServices.h"
#include "character/CharacterAssembly.h"
#include "platform/engine/FrameLoop.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"

namespace app::testing {

constexpr double kFrame = 1.0 / 60;

// Keeps the log of one test in memory and off the console (the face logs every frame).
class LogCapture {
 public:
  LogCapture() : sink(std::make_shared<platform::CaptureLogSink>()) {
    platform::Logger::Instance().SetStderrEnabled(false);
    platform::Logger::Instance().AddSink(sink);
  }
  ~LogCapture() {
    platform::Logger::Instance().RemoveSink(sink);
    platform::Logger::Instance().SetStderrEnabled(true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  platform::CaptureLogSink& operator*() const { return *sink; }
  platform::CaptureLogSink* operator->() const { return sink.get(); }

 private:
  std::shared_ptr<platform::CaptureLogSink> sink;
};

// The character's objects in a loaded "Main" scene whose first frame has run (components
// woken, started and updated once).
struct CharacterScene {
  CharacterScene() {
    loop.Scenes().Register(
        "Main", [this](platform::Scene& scene) { objects = CharacterAssembly::Build(scene); });
    loop.Scenes().LoadSceneAsync("Main");
    loop.Step(kFrame);
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      loop.Step(kFrame);
    }
  }

  LogCapture log;
  AppServices services;
  platform::FrameLoop& loop = services.Loop();
  CharacterAssembly::Objects objects;
};

}  // namespace app::testing
