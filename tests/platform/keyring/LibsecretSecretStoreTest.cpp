/*
 * Runs the libsecret-backed store against a real secret service on a private bus. The tests share
 * one keyring process, and each adds its own capture sink to the process's logger while it runs.
 * They cover persistence and separation of entries, the factory's choice of store, and time limits
 * while the service is frozen.
 */
#include "platform/storage/LibsecretSecretStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "PrivateKeyring.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"

using namespace platform;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// One private bus for the whole process: the bus connection is a process-wide singleton that
// would keep pointing at the first bus.
class LibsecretSecretStoreTest : public ::testing::Test {
 protected:
  // Started at first use and kept until the process exits, so the daemons start once for all
  // tests.
  static PrivateKeyring& Keyring() {
    static PrivateKeyring keyring;
    return keyring;
  }

  void SetUp() override {
    if (!Keyring().Ready()) {
      GTEST_SKIP() << Keyring().Problem();
    }
    Logger::Instance().AddSink(log);
  }
  // Runs after a skipped SetUp too, when log was not added.
  void TearDown() override { Logger::Instance().RemoveSink(log); }

  std::shared_ptr<CaptureLogSink> log = std::make_shared<CaptureLogSink>();
};

}  // namespace

TEST_F(LibsecretSecretStoreTest, ValuesLiveInTheServiceAcrossStores) {
  {
    LibsecretSecretStore store("/data/one");
    store.Store("access_token", "tok-1");
    store.Store("access_token", "tok-2");
    store.Store("room_token", "room");
    store.Erase("room_token");
    // Store and Erase do not wait for the service, so the queued writes are flushed before a
    // second store reads them.
    EXPECT_TRUE(store.Flush(10s));
  }
  LibsecretSecretStore reopened("/data/one");
  EXPECT_EQ(reopened.Load("access_token"), "tok-2");
  EXPECT_EQ(reopened.Load("room_token"), std::nullopt);
  // Another data folder's and another application's entries are their own.
  EXPECT_EQ(LibsecretSecretStore("/data/two").Load("access_token"), std::nullopt);
  EXPECT_EQ(LibsecretSecretStore("/data/one", "other").Load("access_token"), std::nullopt);
  EXPECT_FALSE(log->Contains("tok-"));
}

TEST_F(LibsecretSecretStoreTest, FactoryChoosesTheServiceWhenTheBusOffersOne) {
  std::unique_ptr<SecretStore> store = SecretStore::Open(std::filesystem::temp_directory_path());
  EXPECT_NE(dynamic_cast<LibsecretSecretStore*>(store.get()), nullptr);
  EXPECT_FALSE(log->Contains("No secret service found"));
}

TEST_F(LibsecretSecretStoreTest, AServiceThatStopsAnsweringNeverHoldsTheCallerLong) {
  auto store = std::make_unique<LibsecretSecretStore>("/data/one");
  store->Store("access_token", "tok");
  ASSERT_TRUE(store->Flush(10s));
  // Paused after a successful flush: the entry is known to be in the service, so the empty Load
  // below means the wait ran out, not that nothing was stored.
  Keyring().Pause();

  auto start = Clock::now();
  store->Store("access_token", "tok-new");
  store->Erase("room_token");
  EXPECT_LT(Clock::now() - start, 100ms);

  start = Clock::now();
  EXPECT_EQ(store->Load("access_token"), std::nullopt);
  const auto waited = Clock::now() - start;
  EXPECT_GE(waited, SecretStore::kLoadTimeout - 100ms);
  EXPECT_LT(waited, SecretStore::kLoadTimeout + 1s);

  start = Clock::now();
  // Destroyed with two writes still unanswered; the destructor has to give up on them within the
  // bound.
  store.reset();
  EXPECT_LT(Clock::now() - start, 5s);
  // Between Pause and here stand only EXPECT checks, which do not leave the test, so a failed one
  // cannot leave the shared keyring frozen.
  Keyring().Resume();
}
