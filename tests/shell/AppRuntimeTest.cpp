/*
 * Starts the complete app runtime on temporary data folders and checks its effects from outside:
 * folder and file modes, the lock on a folder, and the behaviour of the built-in local backend.
 * The backend is reached over real HTTP, while its time advances only as the test steps the
 * runtime's frame loop. Each runtime lives in a scope, and leaving that scope is what releases its
 * folder and ends its logs.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <httplib.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/FrameLoop.h"
#include "platform/log/CaptureLogSink.h"
#include "shell/AppRuntime.h"

namespace fs = std::filesystem;

namespace {

unsigned ModeOf(const fs::path& path) {
  // Zeroed first, so a path that does not exist yields mode 0 and fails the comparison.
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

}  // namespace

TEST(AppRuntime, MakesANewDataFolderOwnerOnlyAndLeavesAnExistingOneAsItIs) {
  std::string pattern = (fs::temp_directory_path() / "runtime-XXXXXX").string();
  // mkdtemp creates the folder with mode 0700, so it is widened to 0755 here. Otherwise a folder
  // left as it was would look the same as one made owner-only.
  const fs::path parent = ::mkdtemp(pattern.data());
  ::chmod(parent.c_str(), 0755);
  // Two levels are missing, so Start() has to create the parent as well.
  const fs::path made = parent / "new" / "data";
  for (const fs::path& folder : {parent, made}) {
    shell::AppRuntime::Settings settings;
    settings.dataDir = folder;
    shell::AppRuntime runtime(settings);
    std::string error;
    ASSERT_TRUE(runtime.Start(&error)) << error;
    EXPECT_TRUE(runtime.UsesLocalBackend());
  }
  EXPECT_EQ(ModeOf(parent), 0755u);
  EXPECT_EQ(ModeOf(made), 0700u);
  fs::remove_all(parent);
}

// Two apps on one data folder would run two backends on one database: the second is refused
// with a reason, and the folder is free again once the first has gone.
TEST(AppRuntime, ASecondAppOnTheSameDataFolderDoesNotStart) {
  std::string pattern = (fs::temp_directory_path() / "runtime-XXXXXX").string();
  const fs::path folder = ::mkdtemp(pattern.data());
  shell::AppRuntime::Settings settings;
  settings.dataDir = folder;
  std::string error;
  {
    shell::AppRuntime first(settings);
    ASSERT_TRUE(first.Start(&error)) << error;
    // Created while the first still runs. Both are destroyed at the end of the block, before the
    // third tries the same folder.
    shell::AppRuntime second(settings);
    EXPECT_FALSE(second.Start(&error));
    EXPECT_NE(error.find("already running"), std::string::npos) << error;
    EXPECT_FALSE(second.UsesLocalBackend()) << "refused before its backend opens the database";
  }
  shell::AppRuntime later(settings);
  EXPECT_TRUE(later.Start(&error)) << error;
  fs::remove_all(folder);
}

namespace {

// The result is empty when no answer came, so callers test it before they read a status or a body.
httplib::Result Post(const std::string& base, const std::string& path, const std::string& body) {
  httplib::Client client(base);
  client.set_tcp_nodelay(true);
  return client.Post(path, body, "application/json");
}

}  // namespace

// Inside the app the local backend keeps the app's time: a minute of frames allows a new code,
// five minutes expire one, and the code shows on the terminal, not in the app's log.
TEST(AppRuntime, TheLocalBackendKeepsTheAppsTimeAndItsCodesOutOfTheAppsLog) {
  std::string pattern = (fs::temp_directory_path() / "runtime-XXXXXX").string();
  const fs::path folder = ::mkdtemp(pattern.data());
  {
    shell::AppRuntime::Settings settings;
    settings.dataDir = folder;
    shell::AppRuntime runtime(settings);
    std::string error;
    ASSERT_TRUE(runtime.Start(&error)) << error;
    const std::string phone = R"({"phone_number":"13800000001"})";
    auto sent = [&] {
      const auto answer = Post(runtime.BackendUrl(), "/api/auth/send_code", phone);
      // No answer and an answer without a success field both count as not sent.
      return answer && nlohmann::json::parse(answer->body).value("success", false);
    };
    auto step = [&](double seconds) {
      // One second is 60 frames. The steps of 59 and 1.1 seconds are 3540 and 66 frames, 60.1
      // seconds together, just past the one-minute limit.
      for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        runtime.Loop().Step(1.0 / 60);
      }
    };
    ASSERT_TRUE(sent());
    step(59);
    EXPECT_FALSE(sent()) << "one code a minute";
    step(1.1);
    EXPECT_TRUE(sent());
    // Read after the second request, so this is the newer code, and the 301 seconds stepped next
    // are counted from its sending.
    const std::string code = runtime.LatestSmsCode("13800000001");
    step(5 * 60 + 1);
    const auto login = Post(runtime.BackendUrl(), "/api/auth/login",
                            R"({"phone_number":"13800000001","verification_code":")" + code +
                                R"(","referral_code":"COMPANION1"})");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 400) << "the code expired after five minutes of frames";
    EXPECT_FALSE(runtime.Logs().Contains(code));
  }
  // Read only after the block above has destroyed the runtime, so that nothing is still being
  // written to the logs.
  std::ifstream appLog(folder / "companion.log");
  const std::string text((std::istreambuf_iterator<char>(appLog)), {});
  EXPECT_EQ(text.find("SMS code for"), std::string::npos);
  std::ifstream serverLog(folder / "devserver.log");
  const std::string serverText((std::istreambuf_iterator<char>(serverLog)), {});
  // The positive counterpart: the code line was written, but to the backend's own log.
  EXPECT_NE(serverText.find("SMS code for 13800000001: "), std::string::npos);
  // Every file the app and its local backend made is the owner's alone.
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(ModeOf(entry.path()), 0600u) << entry.path().filename();
    }
  }
  fs::remove_all(folder);
}
