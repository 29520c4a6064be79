/*
 * Checks how the bundle of app services ends and restarts: scene objects must be destroyed while
 * the services still work, and Reset must behave like a new launch. Each test gets its own
 * temporary data directory, which outlives the AppServices built on it, so a later launch can read
 * what an earlier one saved.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/AppServices.h"
#include "app/CredentialStore.h"
#include "net/NetworkManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/FrameLoop.h"
#include "platform/os/OsServices.h"
#include "platform/tween/TweenManager.h"

using namespace app;

namespace {

// Touches every service on its way out, as a screen that signs out when closed would.
class LeavingScreen : public platform::Component {
 public:
  // Must be set before the scene is torn down and point to a string that outlives the services, as
  // OnDestroy writes through it.
  std::string* seen = nullptr;

 protected:
  void OnDestroy() override {
    AppServices& services = AppServices::Current();
    services.Os().Display().SetSleepTimeout(platform::SleepTimeout::SystemSetting);
    services.Credentials().SetToken("tok-leaving-0123");
    services.Credentials().SetUserId(3);
    services.Credentials().Save();
    *seen = NetworkManager::Instance().GetFullUrl("/bye") + " " +
            std::to_string(platform::TweenManager::Current().Count());
  }
};

class AppServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "services-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern has to be a mutable string.
    settings.dataDir = ::mkdtemp(pattern.data());
    settings.backendUrl = "http://127.0.0.1:9/";
  }
  void TearDown() override { std::filesystem::remove_all(settings.dataDir); }

  AppSettings settings;
};

}  // namespace

TEST_F(AppServicesTest, SceneObjectsLeaveFirstWhileEveryServiceStillWorks) {
  std::string seen;
  {
    AppServices services(settings);
    auto& screen = services.Loop().Scenes().CreateObject("screen").AddComponent<LeavingScreen>();
    screen.seen = &seen;
    services.Loop().Step(1.0 / 60);
  }
  // A filled string proves that OnDestroy ran. The URL has a single slash although both parts
  // bring one, and the 0 is the tween count.
  EXPECT_EQ(seen, "http://127.0.0.1:9/bye 0");
  EXPECT_FALSE(AppServices::Exists());
  EXPECT_FALSE(NetworkManager::HasInstance());
  EXPECT_FALSE(platform::FrameLoop::HasCurrent());

  AppServices again(settings);
  EXPECT_EQ(again.Credentials().UserId(), 3) << "what the leaving screen saved is on disk";
  EXPECT_EQ(again.Credentials().Token(), "tok-leaving-0123");
}

TEST_F(AppServicesTest, ResetIsANewLaunchOnTheSameSettings) {
  AppServices services(settings);
  services.Credentials().SetToken("tok-1");
  services.Credentials().SetUserId(5);
  services.Credentials().Save();
  NetworkManager::Instance().SetDefaultHeader("X-Trace", "1");
  // Ids are compared instead of addresses, because a new loop could land at the old address.
  const uint64_t firstLoop = services.Loop().Id();

  // Given without a trailing slash, which the rebuilt layer's BaseUrl is expected to have.
  services.Settings().backendUrl = "http://127.0.0.1:10";
  services.Reset();

  EXPECT_NE(services.Loop().Id(), firstLoop);
  EXPECT_EQ(services.Credentials().UserId(), 5);
  EXPECT_EQ(services.Credentials().Token(), "tok-1");
  // Fetched again after Reset, since the instance configured above has been replaced.
  NetworkManager& fresh = NetworkManager::Instance();
  EXPECT_EQ(fresh.BaseUrl, "http://127.0.0.1:10/");
  for (const auto& [key, value] : fresh.DefaultHeaders()) {
    EXPECT_NE(key, "X-Trace") << "the layer was made afresh";
  }
}
