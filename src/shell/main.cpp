#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/log/Logger.h"
#include "shell/AppRuntime.h"
#if __has_include("shell/DriverSession.h")
#include "shell/DriverSession.h"
#define COMPANION_HAS_DRIVER 1
#endif
#include "shell/HeadlessWalk.h"
#include "shell/ShellOptions.h"

namespace {

constexpr const char* kUsage =
    "usage: companion --headless (--walk | --drive) [--backend URL] [--data-dir DIR]\n"
    "  --walk   a scripted walk through sign-in, printed as it goes\n"
    "  --drive  the automation driver: JSON commands on stdin, answers on stdout\n";

}  // namespace

int main(int argc, char** argv) {
  const shell::ShellOptions options =
      shell::ShellOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.error.empty() || !options.headless || options.walk == options.drive) {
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
  if (options.drive) {
    // Standard output carries the protocol; log lines stay on standard error.
#ifdef COMPANION_HAS_DRIVER
    return shell::DriverSession(runtime, std::cin, std::cout).Run();
#else
    return 2;
#endif
  }
  return shell::HeadlessWalk(runtime, std::cout).Run();
}
