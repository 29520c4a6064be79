#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/log/Log.h"
#include "shell/ShellOptions.h"

int main(int argc, char** argv) {
  const shell::ShellOptions options =
      shell::ShellOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!options.error.empty()) {
    std::fprintf(stderr, "companion: %s\n", options.error.c_str());
    return 2;
  }
  platform::FrameLoop loop;
  loop.Scenes().Register("Start", [](platform::Scene& scene) { scene.CreateObject("Start"); });
  loop.Scenes().LoadSceneAsync("Start");
  for (int frame = 0; frame < 180; ++frame) {
    loop.Step(1.0 / 60);
  }
  platform::Log::Info("Start scene ran for {0} s", loop.GetTime().TimeSeconds());
  return 0;
}
