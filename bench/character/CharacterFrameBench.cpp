/*
 * Measures one frame step of the app with an animated character in the scene, in three states: at
 * rest, blinking, and blinking while the mouth flaps. Each benchmark builds its own fixture, whose
 * constructor loads the scene and runs it forward outside the timed loop, then starts the
 * animations it wants. Since they differ only in those start calls, the gaps between the results
 * show what each animation adds to a frame.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/AppServices.h"
#include "character/CharacterAssembly.h"
#include "character/FaceActionController.h"
#include "platform/engine/FrameLoop.h"
#include "platform/log/Logger.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// The Main scene's character with a 50-shape face, past its pre-idle period.
struct CharacterFrame {
  CharacterFrame() {
    platform::Logger::Instance().SetStderrEnabled(false);
    platform::FrameLoop& loop = services.Loop();
    loop.Scenes().Register("Main", [this](platform::Scene& scene) {
      objects = app::CharacterAssembly::Build(scene);
      std::vector<std::string> shapes;
      for (int i = 0; i < 48; ++i) {
        shapes.push_back("blendShape3.Extra_" + std::to_string(i));
      }
      // Inserting in ascending order leaves the mouth at index 10 and the eye at index 30, with 48
      // + 2 = 50 names in all.
      shapes.insert(shapes.begin() + 10, app::CharacterAssembly::kMouthShape);
      shapes.insert(shapes.begin() + 30, app::CharacterAssembly::kEyeShape);
      objects.mesh->SetBlendShapeNames(std::move(shapes));
    });
    loop.Scenes().LoadSceneAsync("Main");
    // 360 steps of 1/60 are 6 simulated seconds.
    for (int i = 0; i < 360; ++i) {
      loop.Step(kFrame);
    }
  }

  void Step() { services.Loop().Step(kFrame); }

  app::AppServices services;
  app::CharacterAssembly::Objects objects;
};

void BM_CharacterFrameAtRest(benchmark::State& state) {
  CharacterFrame frame;
  for (auto _ : state) {
    frame.Step();
  }
}
BENCHMARK(BM_CharacterFrameAtRest);

void BM_CharacterFrameBlinking(benchmark::State& state) {
  CharacterFrame frame;
  frame.objects.faceActions->StartBlink();
  for (auto _ : state) {
    frame.Step();
  }
}
BENCHMARK(BM_CharacterFrameBlinking);

void BM_CharacterFrameBlinkingAndFlapping(benchmark::State& state) {
  CharacterFrame frame;
  frame.objects.faceActions->StartBlink();
  frame.objects.faceActions->StartMouthFlap();
  for (auto _ : state) {
    frame.Step();
  }
}
BENCHMARK(BM_CharacterFrameBlinkingAndFlapping);

}  // namespace
