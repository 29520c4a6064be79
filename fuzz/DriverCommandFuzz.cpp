// The automation driver's command reader, on the assembled app started once with the local
// backend: every line of the input is one command, and each must get exactly one answer, a JSON
// object on one line with a boolean "ok". Commands that advance frames (step, until) are left
// out: they run the app for as long as they ask, which is not the reader's work.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ScratchFolder.h"
#include "platform/log/Logger.h"
#include "shell/AppRuntime.h"
#include "shell/DriverSession.h"

namespace {

std::unique_ptr<shell::AppRuntime> runtime;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Logger::Instance().SetStderrEnabled(false);
  static const ScratchFolder scratch("fuzz-driver");
  const std::filesystem::path& folder = scratch.Path();
  // No session bus: credentials stay in the data folder, never in a keyring.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (folder / "no-bus").string()).c_str(), 1);
  ::unsetenv("DISPLAY");
  shell::AppRuntime::Settings settings;
  settings.dataDir = folder / "data";
  settings.siteUrl = "https://site.test";
  runtime = std::make_unique<shell::AppRuntime>(settings);
  std::string error;
  if (!runtime->Start(&error)) {
    std::abort();
  }
  // Before the singletons it uses (and its folder) are destroyed at exit.
  std::atexit([] { runtime.reset(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::istringstream none;
  std::ostringstream unused;
  shell::DriverSession session(*runtime, none, unused);
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) {
      end = input.size();
    }
    const std::string_view line = input.substr(start, end - start);
    start = end + 1;
    if (line.find("step") != std::string_view::npos ||
        line.find("until") != std::string_view::npos) {
      continue;
    }
    const std::string answer = session.Answer(line);
    const auto json = nlohmann::json::parse(answer, nullptr, false);
    if (answer.find('\n') != std::string::npos || !json.is_object() || !json.contains("ok") ||
        !json["ok"].is_boolean()) {
      std::abort();
    }
  }
  return 0;
}
