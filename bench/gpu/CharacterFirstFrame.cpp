// The character's first frame headless, one run per process: the GPU context and a frame of the
// backdrop first, then the model read, the character assembled and its first frame composed and
// read back, with the process's resident size at each step, so that what the 3D character adds
// shows apart from the GPU's own.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "CharacterScreen.h"
#include "platform/gpu/EglSurfacelessContext.h"
#include "platform/gpu/FrameCompositor.h"
#include "platform/graphics/ArgbImage.h"
#include "platform/graphics/SkinnedMesh.h"

namespace {

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) {
      return std::strtol(line.c_str() + 6, nullptr, 10);
    }
  }
  return 0;
}

double MsBetween(std::chrono::steady_clock::time_point from,
                 std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

int main() {
  const auto entered = std::chrono::steady_clock::now();
  std::string error;
  auto context = platform::gpu::EglSurfacelessContext::Shared(&error);
  auto compositor = context ? platform::gpu::FrameCompositor::Create(context, &error) : nullptr;
  if (!compositor) {
    std::fprintf(stderr, "no GPU path: %s\n", error.c_str());
    return 1;
  }
  platform::ArgbImage frame;
  {
    platform::FramePainter backdrop(360, 780, 2);
    backdrop.Paint(backdrop.Record({}, platform::Pictures::OnGpu));
    compositor->Compose(backdrop);
    compositor->ReadPixels(frame);
  }
  const auto gpuReady = std::chrono::steady_clock::now();
  const long residentBefore = ResidentKb();

  bench::CharacterScreen screen;
  if (!screen.Objects().mesh->Model()) {
    std::fprintf(stderr, "no model\n");
    return 1;
  }
  screen.Paint();
  compositor->Compose(screen.Painter());
  compositor->ReadPixels(frame);
  const auto shown = std::chrono::steady_clock::now();
  const long residentAfter = ResidentKb();
  std::printf(
      "character's first frame %.1f ms after main (GPU context and a backdrop frame %.1f, the "
      "model read, the character assembled and drawn %.1f); resident %ld kB before the "
      "character, %ld kB after (+%.1f MiB)\n",
      MsBetween(entered, shown), MsBetween(entered, gpuReady), MsBetween(gpuReady, shown),
      residentBefore, residentAfter, (residentAfter - residentBefore) / 1024.0);
  return 0;
}
