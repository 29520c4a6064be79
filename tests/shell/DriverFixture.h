#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log/Logger.h"
#include "shell/AppRuntime.h"
#include "shell/DriverSession.h"

namespace shell::testing {

// The assembled app with the local backend on a free loopback port, its data in a temporary
// folder of its own, driven through DriverSession over string streams. The desktop's secret
// service is kept out of reach, so credentials land in the data folder and nowhere else.
class DriverFixture : public ::testing::Test {
 protected:
  using Json = nlohmann::json;

  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "driver-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    Remember("DBUS_SESSION_BUS_ADDRESS", savedBus);
    Remember("DISPLAY", savedDisplay);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (folder / "no-bus").string()).c_str(), 1);
    ::unsetenv("DISPLAY");
    platform::Logger::Instance().SetStderrEnabled(false);
  }

  void TearDown() override {
    runtime.reset();
    platform::Logger::Instance().SetStderrEnabled(true);
    Restore("DBUS_SESSION_BUS_ADDRESS", savedBus);
    Restore("DISPLAY", savedDisplay);
    std::filesystem::remove_all(folder);
  }

  // Starts the app (again, after a first run: a restart on the same data folder).
  void Boot() {
    runtime.reset();
    AppRuntime::Settings settings = bootSettings;
    settings.dataDir = folder / "data";
    settings.siteUrl = "https://site.test";
    runtime = std::make_unique<AppRuntime>(settings);
    std::string error;
    ASSERT_TRUE(runtime->Start(&error)) << error;
  }

  // Feeds the lines to a session and returns its answers, each checked to be one JSON object
  // on one line with a boolean "ok".
  std::vector<Json> Drive(const std::vector<std::string>& lines, int* exitCode = nullptr) {
    std::string input;
    for (const std::string& line : lines) {
      input += line + "\n";
    }
    std::istringstream in(input);
    std::ostringstream out;
    const int code = DriverSession(*runtime, in, out).Run();
    if (exitCode != nullptr) {
      *exitCode = code;
    }
    std::vector<Json> answers;
    std::istringstream produced(out.str());
    for (std::string line; std::getline(produced, line);) {
      written.push_back(line);
      const Json answer = Json::parse(line, nullptr, false);
      EXPECT_TRUE(answer.is_object() && answer.contains("ok") && answer["ok"].is_boolean()) << line;
      answers.push_back(answer);
    }
    return answers;
  }

  Json Send(const Json& command) {
    const auto answers = Drive({command.dump()});
    return answers.size() == 1 ? answers[0] : Json();
  }

  // A command that must succeed.
  Json Ok(const Json& command) {
    const Json answer = Send(command);
    EXPECT_EQ(answer.value("ok", false), true) << command.dump() << " -> " << answer.dump();
    return answer;
  }

  // A command that must fail; its error.
  std::string Refused(const Json& command) {
    const Json answer = Send(command);
    EXPECT_EQ(answer.value("ok", true), false) << command.dump() << " -> " << answer.dump();
    return answer.value("error", "");
  }

  std::filesystem::path folder;
  // What each boot starts from; the data folder and the site are the fixture's.
  AppRuntime::Settings bootSettings;
  std::unique_ptr<AppRuntime> runtime;
  // Every answer line written so far, for checks across the whole run.
  std::vector<std::string> written;

 private:
  static void Remember(const char* name, std::optional<std::string>& saved) {
    if (const char* value = std::getenv(name)) {
      saved = value;
    }
  }
  static void Restore(const char* name, const std::optional<std::string>& saved) {
    if (saved) {
      ::setenv(name, saved->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  std::optional<std::string> savedBus;
  std::optional<std::string> savedDisplay;
};

}  // namespace shell::testing
