// The first frame headless, from launch to the composed frame read back, with the process's
// resident size before and after the GPU context and that frame. One run per process (the
// context is made once a process):
//   bench_gpu_first_frame [launched-at, ns of the real-time clock]
// measure-first-frame.sh passes the time it launched the program at, so that loading it counts.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "MainScreen.h"
#include "platform/gpu/EglSurfacelessContext.h"
#include "platform/gpu/FrameCompositor.h"
#include "platform/graphics/ArgbImage.h"

namespace {

// VmRSS of this process, kB; 0 when /proc says nothing.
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

int main(int argc, char** argv) {
  const auto launchedNow = std::chrono::system_clock::now();
  const auto entered = std::chrono::steady_clock::now();
  const long residentAtStart = ResidentKb();

  std::string error;
  auto context = platform::gpu::EglSurfacelessContext::Shared(&error);
  std::unique_ptr<platform::gpu::FrameCompositor> compositor;
  if (context) {
    compositor = platform::gpu::FrameCompositor::Create(context, &error);
  }
  if (!compositor) {
    std::fprintf(stderr, "no GPU path: %s\n", error.c_str());
    return 1;
  }
  const auto contextMade = std::chrono::steady_clock::now();
  const long residentWithContext = ResidentKb();

  bench::MainScreen screen;
  const auto screenBuilt = std::chrono::steady_clock::now();
  screen.Paint();
  const auto painted = std::chrono::steady_clock::now();
  compositor->Compose(screen.Painter());
  platform::ArgbImage frame;
  if (!compositor->ReadPixels(frame)) {
    std::fprintf(stderr, "nothing was composed\n");
    return 1;
  }
  const auto readBack = std::chrono::steady_clock::now();
  const long residentAfterFrame = ResidentKb();

  // From launch when the caller says when that was.
  std::string sinceLaunch = "? ms after launch";
  if (argc > 1) {
    const long long launchedAt = std::strtoll(argv[1], nullptr, 10);
    const long long enteredAt =
        std::chrono::duration_cast<std::chrono::nanoseconds>(launchedNow.time_since_epoch())
            .count();
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms after launch",
                  static_cast<double>(enteredAt - launchedAt) / 1e6 + MsBetween(entered, readBack));
    sinceLaunch = text;
  }
  std::printf(
      "first frame %dx%d read back %s (%.1f ms after main: context and "
      "compositor %.1f, screen built %.1f, painted %.1f, composed and read back %.1f); resident "
      "%ld kB at main, %ld kB with the context, %ld kB after the frame; %s\n",
      frame.Width(), frame.Height(), sinceLaunch.c_str(), MsBetween(entered, readBack),
      MsBetween(entered, contextMade), MsBetween(contextMade, screenBuilt),
      MsBetween(screenBuilt, painted), MsBetween(painted, readBack), residentAtStart,
      residentWithContext, residentAfterFrame, context->Renderer().c_str());
  return 0;
}
