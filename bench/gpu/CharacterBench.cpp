#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <memory>
#include <string>

#include "CharacterScreen.h"
#include "platform/gpu/CharacterLayer.h"
#include "platform/gpu/EglSurfacelessContext.h"
#include "platform/gpu/FrameCompositor.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/SkinnedMesh.h"
#include "platform/graphics/SkinnedModel.h"

namespace {

// A frame with the character animating (breathing, its clip played, the face's timers): the
// app's frame, recorded and painted, composed with the model drawn, until the GPU is done. The
// CPU column is the main thread's; the rest of the time is llvmpipe's threads drawing.
void BM_CharacterAnimatingFrame(benchmark::State& state) {
  std::string error;
  auto context = platform::gpu::EglSurfacelessContext::Shared(&error);
  auto compositor = context ? platform::gpu::FrameCompositor::Create(context, &error) : nullptr;
  if (!compositor) {
    state.SkipWithError(error.c_str());
    return;
  }
  bench::CharacterScreen screen;
  if (!screen.Objects().mesh->Model()) {
    state.SkipWithError("no model");
    return;
  }
  const uint64_t draws = compositor->Characters().Draws();
  for (auto _ : state) {
    screen.Step();
    screen.Paint();
    compositor->Compose(screen.Painter());
    glFinish();
  }
  state.counters["model_draws_per_frame"] =
      static_cast<double>(compositor->Characters().Draws() - draws) /
      static_cast<double>(state.iterations());
}
BENCHMARK(BM_CharacterAnimatingFrame)->Unit(benchmark::kMillisecond);

// The same frame without the GPU's part: the app's frame and what the layer gathers (the pose
// sampled and blended, joint matrices, morph weights) and the painter's record.
void BM_CharacterFrameMainThreadOnly(benchmark::State& state) {
  bench::CharacterScreen screen;
  for (auto _ : state) {
    screen.Step();
    screen.Paint();
  }
}
BENCHMARK(BM_CharacterFrameMainThreadOnly)->Unit(benchmark::kMicrosecond);

// The pose of a frame mid-transition ("Idle" to "Speaking"): both clips sampled, blended joint
// by joint, and the skin's joint matrices made.
void BM_CharacterPoseBlendAndJointMatrices(benchmark::State& state) {
  bench::CharacterScreen screen;
  platform::Animator& animator = *screen.Objects().animator;
  const auto& model = screen.Objects().mesh->Model();
  if (!model) {
    state.SkipWithError("no model");
    return;
  }
  animator.CrossFade("Speaking", 0.5f);
  screen.Step();
  platform::Pose pose;
  std::vector<glm::mat4> skin;
  for (auto _ : state) {
    animator.SamplePose(pose);
    model->skeleton.SkinMatrices(pose, skin);
    benchmark::DoNotOptimize(skin.data());
  }
  state.counters["joints"] = static_cast<double>(skin.size());
  state.counters["in_transition"] = animator.IsInTransition(0) ? 1 : 0;
}
BENCHMARK(BM_CharacterPoseBlendAndJointMatrices)->Unit(benchmark::kMicrosecond);

}  // namespace
