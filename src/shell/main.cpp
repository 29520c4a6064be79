#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/Log.h"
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
    "  --walk      a scripted walk through sign-in, printed as it goes\n"
    "  --drive     the automation driver: JSON commands on stdin, answers on stdout\n"
    "  --headless  no window (with --walk or --drive)\n"
    "  --agent-*   the local agent's model servers, as companion-devserver takes them\n";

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
  shell::AppRuntime runtime(shell::AppRuntime::ResolveSettings(options));
  std::string error;
  if (!runtime.Start(&error)) {
    std::fprintf(stderr, "companion: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<shell::DesktopWindow> window;
  if (!options.headless) {
    window = std::make_unique<shell::DesktopWindow>(runtime);
    window->SetLaunchTime(launched);
    std::string why;
    if (!window->Open(&why)) {
      window.reset();
      platform::Log::Warning("no window ({0}): running the headless {1} instead", why,
                             options.drive ? "driver" : "walk");
    } else if (!options.walk && !options.drive) {
      return window->Run();
    } else {
      // The walk or the driver advances the app, and the window shows each frame.
      runtime.SetFrameStepper([&window](int64_t nanos) { window->RunFrame(nanos); });
    }
  }
  int code = 0;
  if (options.drive) {
    // Standard output carries the protocol; log lines stay on standard error.
    // A reader that goes away should end the session through a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    code = shell::DriverSession(runtime, std::cin, std::cout).Run();
  } else {
    code = shell::HeadlessWalk(runtime, std::cout).Run();
  }
  runtime.SetFrameStepper(nullptr);
  return code;
}
