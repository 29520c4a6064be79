#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>

#include "app/CredentialStore.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"
#include "platform/storage/FileSecretStore.h"
#include "platform/storage/PreferenceStore.h"

using namespace app;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class CredentialStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Logger::Instance().AddSink(log);
    std::string pattern = (fs::temp_directory_path() / "credentials-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
  }
  void TearDown() override {
    platform::Logger::Instance().RemoveSink(log);
    fs::remove_all(folder);
  }

  // What a previous run left: `user_id` in the preferences, `stored` in the secret file.
  void Leave(std::optional<int> userId, std::optional<std::string> stored) {
    platform::PreferenceStore prefs(PreferenceFile());
    if (userId) {
      prefs.SetInt(CredentialStore::kUserIdKey, *userId);
    }
    ASSERT_TRUE(prefs.Save());
    if (stored) {
      platform::FileSecretStore secrets(folder);
      secrets.Store(CredentialStore::kAccessTokenKey, *stored);
      ASSERT_TRUE(secrets.Flush(5s));
    }
  }

  fs::path PreferenceFile() const { return folder / platform::PreferenceStore::kFileName; }

  std::shared_ptr<platform::CaptureLogSink> log = std::make_shared<platform::CaptureLogSink>();
  fs::path folder;
};

std::string Pair(int userId, const std::string& token) {
  return nlohmann::json{{"user_id", userId}, {"access_token", token}}.dump();
}

}  // namespace

// The id is written at once and the token later: after a crash in between they may come from
// different sign-ins, and then neither is used.
TEST_F(CredentialStoreTest, APairThatDoesNotBelongTogetherCountsAsNoCredentials) {
  struct Case {
    const char* what;
    std::optional<int> userId;
    std::optional<std::string> stored;
    int expectedId;
    std::string expectedToken;
  };
  const Case cases[] = {
      {"one sign-in", 7, Pair(7, "tok-seven-0123"), 7, "tok-seven-0123"},
      {"id of a newer sign-in", 8, Pair(7, "tok-seven-0123"), 0, ""},
      {"signed out, token not yet erased", std::nullopt, Pair(7, "tok-seven-0123"), 0, ""},
      {"token of an older version, alone", 7, std::string("tok-legacy-0123"), 7, "tok-legacy-0123"},
      {"token that cannot travel in a header", 7, Pair(7, "tok\r\nX-Evil: 1"), 0, ""},
      {"token with a control byte", 7,
       Pair(7,
            "tok\x01"
            "abcdef"),
       0, ""},
      {"token longer than a header takes", 7, Pair(7, std::string(12 * 1024, 't')), 0, ""},
      {"such a token of an older version", 7, std::string(12 * 1024, 'u'), 0, ""},
      {"id whose token was never stored", 7, std::nullopt, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::create_directories(folder);
    Leave(c.userId, c.stored);
    platform::PreferenceStore prefs(PreferenceFile());
    platform::FileSecretStore secrets(folder);
    {
      CredentialStore store(prefs, &secrets);
      EXPECT_EQ(store.UserId(), c.expectedId);
      EXPECT_EQ(store.Token(), c.expectedToken);
      // A token refused is not even held for the log to keep out.
      const std::string probe(12 * 1024, 't');
      EXPECT_EQ(platform::Logger::Instance().Redact(probe), probe);
    }
    // What was dropped stays dropped at the next start.
    platform::PreferenceStore again(PreferenceFile());
    CredentialStore reopened(again, &secrets);
    EXPECT_EQ(reopened.UserId(), c.expectedId);
    EXPECT_EQ(reopened.Token(), c.expectedToken);
  }
}

TEST_F(CredentialStoreTest, ASignInStoresTheTokenWithItsUserAndASignOutLeavesNothingBehind) {
  const fs::path staleTemp = PreferenceFile().string() + ".tmp-Zz9Yy8";
  std::ofstream(staleTemp) << R"({"user_id":3,"access_token":"tok-stale-prefs"})";
  platform::PreferenceStore prefs(PreferenceFile());
  EXPECT_FALSE(fs::exists(staleTemp)) << "interrupted saves are tidied when the store opens";
  platform::FileSecretStore secrets(folder);
  CredentialStore store(prefs, &secrets);
  store.SetToken("tok-nine-abcdef");
  store.SetUserId(9);
  store.Save();
  store.Flush();
  std::ifstream file(folder / platform::FileSecretStore::kFileName);
  const auto saved = nlohmann::json::parse(file);
  EXPECT_EQ(saved[CredentialStore::kAccessTokenKey], Pair(9, "tok-nine-abcdef"));

  std::ofstream(staleTemp) << R"({"user_id":9,"access_token":"tok-nine-abcdef"})";
  store.DeleteToken();
  store.DeleteUserId();
  store.Save();
  store.Flush();
  EXPECT_FALSE(fs::exists(staleTemp));
  EXPECT_FALSE(log->Contains("tok-nine-abcdef"));
}

namespace {

std::string TokenOf(int userId) {
  return "tok-" + std::to_string(userId) + "-0f9e8d7c6b5a";
}

// Signs in again and again in a child process (each sign-in written out before the next),
// killed at random moments; after each kill the
// stores hold one sign-in's pair or none, and no temporary file.
void KillDuringSignIns(const fs::path& folder, int kills) {
  std::mt19937 random(2024);
  int signedIn = 0;
  for (int i = 0; i < kills; ++i) {
    int saved[2];
    ASSERT_EQ(::pipe(saved), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(saved[0]);
      platform::PreferenceStore prefs(folder / platform::PreferenceStore::kFileName);
      platform::FileSecretStore secrets(folder);
      CredentialStore store(prefs, &secrets);
      for (int userId = store.UserId() + 1;; ++userId) {
        store.SetToken(TokenOf(userId));
        store.SetUserId(userId);
        store.Save();
        store.Flush();
        const char done = 1;
        [[maybe_unused]] const ssize_t told = ::write(saved[1], &done, 1);
      }
    }
    ::close(saved[1]);
    // Every other kill waits for one completed sign-in first, so that a loaded machine, where a
    // save takes longer than the random wait, still sees kills in the middle of later ones.
    if (i % 2 == 1) {
      char done = 0;
      [[maybe_unused]] const ssize_t heard = ::read(saved[0], &done, 1);
    }
    ::usleep(500 + random() % 5000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(saved[0]);

    platform::PreferenceStore prefs(folder / platform::PreferenceStore::kFileName);
    platform::FileSecretStore secrets(folder);
    CredentialStore after(prefs, &secrets);
    after.Flush();  // what opening it wrote itself is done
    if (after.UserId() != 0 || !after.Token().empty()) {
      ASSERT_EQ(after.Token(), TokenOf(after.UserId())) << "mixed pair after kill " << i;
      ++signedIn;
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
      ASSERT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
          << entry.path().filename() << " left after kill " << i;
    }
  }
  // Some kills land after a sign-in completed: the check above saw real pairs too.
  EXPECT_GT(signedIn, 0);
}

}  // namespace

TEST_F(CredentialStoreTest, AKillDuringSignInLeavesOnePairOrNone) {
  KillDuringSignIns(folder, 25);
}

TEST_F(CredentialStoreTest, LongKillDuringSignInLoop) {
  if (std::getenv("COMPANION_LONG_TESTS") == nullptr) {
    GTEST_SKIP() << "set COMPANION_LONG_TESTS=1 (or run the 'long' label) for hundreds of kills";
  }
  KillDuringSignIns(folder, 500);
}
