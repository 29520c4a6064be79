#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <memory>
#include <string>

#include "MainScreen.h"
#include "platform/gpu/EglSurfacelessContext.h"
#include "platform/gpu/FrameCompositor.h"

namespace {

using platform::gpu::FrameCompositor;

// The compositor on the process's headless context; none, and the benchmark skipped, without it.
std::unique_ptr<FrameCompositor> MakeCompositor(benchmark::State& state) {
  std::string error;
  auto context = platform::gpu::EglSurfacelessContext::Shared(&error);
  std::unique_ptr<FrameCompositor> made;
  if (context) {
    made = FrameCompositor::Create(context, &error);
  }
  if (!made) {
    state.SkipWithError(error.c_str());
  }
  return made;
}

double PerFrame(uint64_t count, const benchmark::State& state) {
  return static_cast<double>(count) / static_cast<double>(state.iterations());
}

// The whole screen again each frame: recorded, painted for the GPU, the painted frame uploaded
// whole and composed over the clear colour, until the GPU is done.
void BM_GpuFullFrameMainScreen50Bubbles(benchmark::State& state) {
  bench::MainScreen screen;
  auto compositor = MakeCompositor(state);
  if (!compositor) {
    return;
  }
  const uint64_t pixels = compositor->UiPixelsUploaded();
  const uint64_t composes = compositor->Composes();
  for (auto _ : state) {
    screen.Painter().Invalidate();
    screen.Paint();
    compositor->Compose(screen.Painter());
    glFinish();
  }
  state.counters["ui_pixels_per_frame"] = PerFrame(compositor->UiPixelsUploaded() - pixels, state);
  state.counters["composes_per_frame"] = PerFrame(compositor->Composes() - composes, state);
}
BENCHMARK(BM_GpuFullFrameMainScreen50Bubbles)->Unit(benchmark::kMillisecond);

// One bubble's text changes in place (as a streamed reply does): only its box is painted and
// uploaded again, and the frame composed, until the GPU is done.
void BM_GpuFrameOneDamagedBubble(benchmark::State& state) {
  bench::MainScreen screen;
  auto compositor = MakeCompositor(state);
  if (!compositor) {
    return;
  }
  screen.Paint();
  compositor->Compose(screen.Painter());
  glFinish();
  platform::Label& bubble = screen.Bubble(47);
  const std::string a = bubble.Text();
  const std::string b = "好呀！外面阳光很好，记得带上水，我们去公园看看草 OK? 47";
  bool flip = false;
  const uint64_t pixels = compositor->UiPixelsUploaded();
  const uint64_t composes = compositor->Composes();
  for (auto _ : state) {
    flip = !flip;
    bubble.SetText(flip ? b : a);
    screen.Paint();
    compositor->Compose(screen.Painter());
    glFinish();
  }
  const double uploaded = PerFrame(compositor->UiPixelsUploaded() - pixels, state);
  state.counters["ui_pixels_per_frame"] = uploaded;
  state.counters["uploaded_share"] =
      uploaded / (screen.Painter().PixelWidth() * screen.Painter().PixelHeight());
  state.counters["composes_per_frame"] = PerFrame(compositor->Composes() - composes, state);
}
BENCHMARK(BM_GpuFrameOneDamagedBubble)->Unit(benchmark::kMicrosecond);

// Nothing changed: the frame is recorded and compared, and nothing is painted, uploaded or
// composed.
void BM_GpuIdleFrame(benchmark::State& state) {
  bench::MainScreen screen;
  auto compositor = MakeCompositor(state);
  if (!compositor) {
    return;
  }
  screen.Paint();
  compositor->Compose(screen.Painter());
  glFinish();
  const uint64_t paints = screen.Painter().Paints();
  const uint64_t uploads = compositor->UiUploads() + compositor->PictureUploads();
  const uint64_t composes = compositor->Composes();
  for (auto _ : state) {
    screen.Paint();
    compositor->Compose(screen.Painter());
  }
  state.counters["paints"] = static_cast<double>(screen.Painter().Paints() - paints);
  state.counters["uploads"] =
      static_cast<double>(compositor->UiUploads() + compositor->PictureUploads() - uploads);
  state.counters["composes"] = static_cast<double>(compositor->Composes() - composes);
}
BENCHMARK(BM_GpuIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
