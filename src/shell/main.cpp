#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/storage/TemporaryFolder.h"
#include "shell/AppRuntime.h"
#include "shell/DriverSession.h"
#include "shell/HeadlessWalk.h"
#include "shell/ShellOptions.h"
#include "shell/window/DesktopWindow.h"

namespace {

constexpr const char* kUsage =
    "usage: companion [--headless] [--walk | --drive] [--backend URL] [--data-dir DIR]\n"
    "                 [--room-url URL] [--record FILE] [--agent-chat-url URL ...]\n"
    "  (none)      the app in a window; without a display, the walk headless\n"
    "  --walk      a scripted walk through sign-in, printed as it goes; in a throwaway\n"
    "              data folder unless one is named\n"
    "  --drive     the automation driver: JSON commands on stdin, answers on stdout\n"
    "  --headless  no window (with --walk or --drive)\n"
    "  --agent-*   the local agent's model servers, as companion-devserver takes them\n";

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Known before SDL is asked: nothing to show a window on.
bool NoDisplay() {
  return !Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("SDL_VIDEODRIVER");
}

// The walk signs a made-up user in: unless a data folder was named, it gets one of its own, so
// the person's folder keeps their account (and its invitation code).
bool UseThrowawayFolder(shell::AppRuntime::Settings& settings,
                        std::unique_ptr<platform::TemporaryFolder>& scratch) {
  std::string error;
  scratch = platform::TemporaryFolder::Make("companion-walk", &error);
  if (!scratch) {
    std::fprintf(stderr, "companion: %s\n", error.c_str());
    return false;
  }
  settings.dataDir = scratch->Path();
  std::printf(
      "walk: in a throwaway data folder, removed when the walk ends: %s "
      "(--data-dir keeps one)\n",
      scratch->Path().c_str());
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const auto launched = std::chrono::steady_clock::now();
  const shell::ShellOptions options =
      shell::ShellOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.error.empty() || (options.walk && options.drive) ||
      (options.headless && !options.walk && !options.drive)) {
    if (!options.error.empty()) {
      std::fprintf(stderr, "companion: %s\n", options.error.c_str());
    }
    std::fputs(kUsage, stderr);
    return 2;
  }
  shell::AppRuntime::Settings settings = shell::AppRuntime::ResolveSettings(options);
  // Goes after the runtime that uses it.
  std::unique_ptr<platform::TemporaryFolder> scratch;
  const bool walks = options.walk || (!options.drive && NoDisplay());
  if (walks && !settings.dataDirNamed && !UseThrowawayFolder(settings, scratch)) {
    return 1;
  }
  // Without XDG_RUNTIME_DIR the display and sound libraries SDL probes while the window opens
  // complain on the terminal; an empty private one of ours lets them look and find nothing,
  // quietly. Set before the runtime starts its threads, taken away once the window is open, so
  // that children (the browser) do not inherit it.
  std::unique_ptr<platform::TemporaryFolder> runtimeDir;
  if (!options.headless && !Set("XDG_RUNTIME_DIR")) {
    runtimeDir = platform::TemporaryFolder::Make("companion-runtime", nullptr);
    if (runtimeDir) {
      ::setenv("XDG_RUNTIME_DIR", runtimeDir->Path().c_str(), 1);
    }
  }
  auto runtime = std::make_unique<shell::AppRuntime>(settings);
  std::string error;
  if (!runtime->Start(&error)) {
    std::fprintf(stderr, "companion: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<shell::DesktopWindow> window;
  if (!options.headless) {
    window = std::make_unique<shell::DesktopWindow>(*runtime);
    window->SetLaunchTime(launched);
    std::string why;
    const bool opened = window->Open(&why);
    if (runtimeDir) {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    if (!opened) {
      window.reset();
      platform::Log::Warning("no window ({0}): running the headless {1} instead", why,
                             options.drive ? "driver" : "walk");
      if (!options.drive && !settings.dataDirNamed && !scratch) {
        // A display that would not open: the app was started on the person's folder for the
        // window, and the walk moves to its own.
        runtime.reset();
        if (!UseThrowawayFolder(settings, scratch)) {
          return 1;
        }
        runtime = std::make_unique<shell::AppRuntime>(settings);
        if (!runtime->Start(&error)) {
          std::fprintf(stderr, "companion: %s\n", error.c_str());
          return 1;
        }
      }
    } else if (!options.walk && !options.drive) {
      return window->Run();
    } else {
      // The walk or the driver advances the app, and the window shows each frame.
      runtime->SetFrameStepper([&window](int64_t nanos) { window->RunFrame(nanos); });
    }
  }
  int code = 0;
  if (options.drive) {
    // Standard output carries the protocol; log lines stay on standard error.
    // A reader that goes away should end the session through a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    code = shell::DriverSession(*runtime, std::cin, std::cout).Run();
  } else {
    code = shell::HeadlessWalk(*runtime, std::cout).Run();
  }
  runtime->SetFrameStepper(nullptr);
  return code;
}
