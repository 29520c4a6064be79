/*
 * Checks a key-value store kept in one JSON file: what a save puts on disk, what absent or
 * mistyped keys read as, the file's permissions, and how damaged content is handled. Each test
 * gets its own temporary folder. Persistence is observed by building another store on the same
 * path, since a store reads the file while it is constructed. The crash tests fork a child that
 * saves without end, kill it, and reopen the file in the parent.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"
#include "platform/storage/PreferenceStore.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "prefs-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
    // buffer.
    folder = ::mkdtemp(pattern.data());
    file = folder / "preferences.json";
  }
  void TearDown() override { fs::remove_all(folder); }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder;
  fs::path file;
};

}  // namespace

TEST_F(PreferenceStoreTest, ValuesSurviveIntoASecondInstanceOnlyAfterSave) {
  {
    PreferenceStore store(file);
    store.SetString("access_token", "secret");
    store.SetInt("user_id", 42);
    // Opened before the save, so it can only know what is on disk, where user_id has not arrived
    // yet.
    PreferenceStore unsaved(file);
    EXPECT_FALSE(unsaved.HasKey("user_id"));
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore reopened(file);
  EXPECT_EQ(reopened.GetInt("user_id"), 42);
  EXPECT_EQ(reopened.GetString("access_token"), "secret");
  reopened.DeleteKey("access_token");
  EXPECT_FALSE(reopened.HasKey("access_token"));
  reopened.Save();
  EXPECT_FALSE(PreferenceStore(file).HasKey("access_token"));
}

TEST_F(PreferenceStoreTest, AbsentKeysReadAsZeroAndEmpty) {
  PreferenceStore store(file);
  EXPECT_EQ(store.GetInt("user_id"), 0);
  EXPECT_EQ(store.GetString("access_token"), "");
  store.SetString("name", "x");
  EXPECT_EQ(store.GetInt("name"), 0);  // a string is not an integer
}

TEST_F(PreferenceStoreTest, FileIsReadableByItsOwnerOnly) {
  PreferenceStore store(file);
  store.SetInt("user_id", 1);
  ASSERT_TRUE(store.Save());
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PreferenceStoreTest, CorruptFileIsLoggedMovedAsideAndTreatedAsEmpty) {
  auto capture = std::make_shared<CaptureLogSink>();
  Logger::Instance().AddSink(capture);
  std::ofstream(file) << "{\"user_id\": 4";  // torn
  PreferenceStore store(file);
  // The sink goes away right after construction, so the message checked below must have been
  // logged by the constructor.
  Logger::Instance().RemoveSink(capture);

  EXPECT_FALSE(store.HasKey("user_id"));
  EXPECT_TRUE(capture->Contains("moved aside"));
  bool keptAside = false;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("preferences.json.corrupt-", 0) == 0) {
      // The end of the name is not known in advance, hence the prefix search; comparing the
      // content shows that the damaged bytes were kept as they were.
      keptAside = Read(entry.path()) == "{\"user_id\": 4";
    }
  }
  EXPECT_TRUE(keptAside);
}

// Kills a child process at random moments while it saves, again and again, and checks that the
// file always holds one complete generation.
void KillDuringSaves(const fs::path& file, int kills) {
  // A long value makes a cut-off write easy to detect: a file cut inside it either fails to parse
  // or yields a shorter string.
  const std::string padding(20000, 'p');
  {
    PreferenceStore seed(file);
    seed.SetInt("generation", 0);
    seed.SetString("padding", padding);
    ASSERT_TRUE(seed.Save());
  }
  // The fixed seed repeats the same series of delays, each from 200 to 3199 microseconds, though
  // where a kill lands still depends on scheduling.
  std::mt19937 random(12345);
  for (int i = 0; i < kills; ++i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never leaves this block. Only SIGKILL ends it, so it cannot return into the test
    // runner or run TearDown on the folder it shares with the parent.
    if (child == 0) {
      PreferenceStore store(file);
      for (int generation = store.GetInt("generation") + 1;; ++generation) {
        store.SetInt("generation", generation);
        store.Save();
      }
    }
    ::usleep(200 + random() % 3000);
    ::kill(child, SIGKILL);
    // Waiting for the child ensures that it is gone, and no longer writing, before the parent
    // opens the file.
    int status = 0;
    ::waitpid(child, &status, 0);

    PreferenceStore after(file);
    ASSERT_TRUE(after.HasKey("generation")) << "torn file after kill " << i;
    ASSERT_EQ(after.GetString("padding"), padding) << "torn file after kill " << i;
  }
}

TEST_F(PreferenceStoreTest, KillDuringSaveLeavesOldOrNewFileNeverATornOne) {
  KillDuringSaves(file, 25);
}

TEST_F(PreferenceStoreTest, LongKillDuringSaveLoop) {
  if (std::getenv("COMPANION_LONG_TESTS") == nullptr) {
    GTEST_SKIP() << "set COMPANION_LONG_TESTS=1 (or run the 'long' label) for thousands of kills";
  }
  KillDuringSaves(file, 2000);
}
