#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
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
    "usage: companion [--backend URL] [--data-dir DIR] [--room-url URL]\n"
    "       companion [--headless] (--walk | --drive) [...]\n"
    "  (none)   the app in a window; without a display, the headless walk\n"
    "  --walk   a scripted walk through sign-in, printed as it goes\n"
    "  --drive  the automation driver: JSON commands on stdin, answers on stdout\n";

}  // namespace

int main(int argc, char** argv) {
  const auto launched = std::chrono::steady_clock::now();
  const shell::ShellOptions options =
      shell::ShellOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
  const bool windowed = !options.headless && !options.walk && !options.drive;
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
  if (windowed) {
    shell::DesktopWindow window(runtime);
    window.SetLaunchTime(launched);
    std::string why;
    if (window.Open(&why)) {
      return window.Run();
    }
    platform::Log::Warning("no window ({0}): running the headless walk instead", why);
  }
  if (options.drive) {
    // Standard output carries the protocol; log lines stay on standard error.
    // A reader that goes away should end the session through a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    return shell::DriverSession(runtime, std::cin, std::cout).Run();
  }
  return shell::HeadlessWalk(runtime, std::cout).Run();
}
