/*
 * Exercises a secret store that keeps its values in a file inside a given folder, and the fallback
 * to that store when no secret service is found. A write may still be pending when Store or Erase
 * returns, so the tests call Flush with a time limit, or let the store be destroyed, before they
 * look at the disk. The fixture registers a fresh capturing log sink for each test, so messages
 * can be counted and searched for leaked values.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"
#include "platform/storage/FileSecretStore.h"
#include "platform/storage/SecretStore.h"

using namespace platform;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class SecretStoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "secrets-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
    // Neither level exists yet. Tests that plant files create the folders first; the others leave
    // that to the store.
    folder = root / "config" / "secrets";
    Logger::Instance().AddSink(log);
  }
  void TearDown() override {
    // The logger is shared by the whole process, so a sink left registered would go on receiving
    // the messages of later tests.
    Logger::Instance().RemoveSink(log);
    fs::remove_all(root);
  }

  static unsigned Mode(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
  }

  fs::path root;
  fs::path folder;
  std::shared_ptr<CaptureLogSink> log = std::make_shared<CaptureLogSink>();
};

}  // namespace

TEST_F(SecretStoreFileTest, ValuesSurviveIntoANewStoreAndErasedOnesDoNot) {
  {
    FileSecretStore store(folder);
    store.Store("access_token", "tok-1");
    store.Store("room_token", "tok-2");
    // A second Store under the same key replaces the first, so tok-3 has to win over tok-1 both in
    // memory and after reopening.
    store.Store("access_token", "tok-3");
    store.Erase("room_token");
    // Reads come after the writes asked for before them, flushed or not.
    EXPECT_EQ(store.Load("access_token"), "tok-3");
    EXPECT_EQ(store.Load("room_token"), std::nullopt);
    EXPECT_TRUE(store.Flush(5s));
  }
  FileSecretStore reopened(folder);
  EXPECT_EQ(reopened.Load("access_token"), "tok-3");
  EXPECT_EQ(reopened.Load("room_token"), std::nullopt);
  EXPECT_EQ(reopened.Load("never"), std::nullopt);
}

TEST_F(SecretStoreFileTest, FileIsOwnerOnlyWhateverTheFolderAndANewFolderIsOwnerOnlyToo) {
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0755);
  const fs::path made = folder / "new";
  // With a zero umask the modes the store asks for reach the disk unmasked. Under a strict umask
  // such as 077 a folder requested with 0777 would still come out as 0700 and hide the difference.
  const mode_t previous = ::umask(0);
  for (const fs::path& where : {folder, made}) {
    // The store is destroyed at the end of each pass. The checks below read the file without a
    // Flush, so they rely on destruction finishing the pending write.
    FileSecretStore store(where);
    store.Store("access_token", "tok");
  }
  ::umask(previous);
  EXPECT_EQ(Mode(folder), 0755u) << "an existing folder keeps its modes";
  EXPECT_EQ(Mode(made), 0700u);
  for (const fs::path& where : {folder, made}) {
    EXPECT_EQ(Mode(where / FileSecretStore::kFileName), 0600u);
  }
  // Nothing but the file itself (and the new folder) is left behind by the crash-safe replace.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST_F(SecretStoreFileTest, TemporariesOfInterruptedWritesGoWhenTheStoreOpensAndAtErase) {
  fs::create_directories(folder);
  const fs::path file = folder / FileSecretStore::kFileName;
  // A leftover is recognised by the file's name followed by .tmp- and a suffix. The .bak file
  // beside it does not fit that pattern and must survive.
  const fs::path stale = file.string() + ".tmp-AbC123";
  const fs::path unrelated = folder / "secrets.json.bak";
  std::ofstream(stale) << R"({"access_token":"tok-stale"})";
  std::ofstream(unrelated) << "kept";
  {
    FileSecretStore store(folder);
    EXPECT_EQ(store.Load("access_token"), std::nullopt);
    EXPECT_FALSE(fs::exists(stale));
    store.Store("access_token", "tok");
    ASSERT_TRUE(store.Flush(5s));
    // Planted again while the store is open, so the sweep done at opening cannot account for its
    // removal. Otherwise an erased token could live on in a leftover file.
    std::ofstream(stale) << R"({"access_token":"tok-stale"})";
    store.Erase("access_token");
    ASSERT_TRUE(store.Flush(5s));
  }
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(unrelated));
}

TEST_F(SecretStoreFileTest, UnreadableFileStartsEmptyWithoutLoggingItsContent) {
  fs::create_directories(folder);
  // The text stops inside the token's string, so parsing fails with the secret in hand, which is
  // when an error message could quote it.
  std::ofstream(folder / FileSecretStore::kFileName) << R"({"access_token": "tok-leak)";
  FileSecretStore store(folder);
  EXPECT_EQ(store.Load("access_token"), std::nullopt);
  EXPECT_EQ(log->Count("secret file is unreadable"), 1u);
  EXPECT_FALSE(log->Contains("tok-leak"));

  // The store stays usable after the failed read, and the next write replaces the unreadable file.
  store.Store("access_token", "fresh");
  ASSERT_TRUE(store.Flush(5s));
  EXPECT_EQ(FileSecretStore(folder).Load("access_token"), "fresh");
}

TEST_F(SecretStoreFileTest, WithoutASessionBusTheFileIsChosenWithOneWarning) {
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ::unsetenv("DISPLAY");
  ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
  // With no bus address, no display and a runtime folder that holds no bus socket, the search for
  // a session bus has nothing to connect to.
  std::unique_ptr<SecretStore> store = SecretStore::Open(folder);
  EXPECT_NE(dynamic_cast<FileSecretStore*>(store.get()), nullptr);
  EXPECT_EQ(log->Count("No secret service found"), 1u);
  EXPECT_EQ(log->Records().size(), 1u);
}
