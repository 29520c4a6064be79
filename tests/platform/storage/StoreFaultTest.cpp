/*
 * Runs a preference store and a secret store against injected file errors. Each test first makes a
 * clean save to count its file calls, then repeats the save with the first call failing, then the
 * second, and so on to the last. FileFaults is shared static state: FailCall arms one failure by
 * its position, and passing zeros disarms it, which has to happen before the checks touch files
 * again.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"
#include "platform/storage/FileFaults.h"
#include "platform/storage/FileSecretStore.h"
#include "platform/storage/PreferenceStore.h"

using namespace platform;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Each file call of one save (write, fsync, rename) failed in turn, as a full or failing disk
// would fail it: the save says so and logs it, the file keeps its old value, and no temporary
// file is left beside it.
class StoreFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "faults-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    Logger::Instance().AddSink(log);
  }
  void TearDown() override {
    // A test that stops early at an ASSERT may leave a failure armed; clearing it here keeps it
    // from hitting the next test.
    FileFaults::FailCall(0, 0);
    Logger::Instance().RemoveSink(log);
    fs::remove_all(folder);
  }

  // Counts whatever is in the folder, so a leftover is noticed under any name. A result of 1 means
  // that only the store's own file is there.
  size_t FilesInFolder() const {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
      ++count;
    }
    return count;
  }

  // How many file calls one save makes, counted on a save that succeeds.
  template <class Save>
  int CallsOfOneSave(Save save) {
    FileFaults::FailCall(0, 0);
    save();
    return FileFaults::Calls();
  }

  fs::path folder;
  std::shared_ptr<CaptureLogSink> log = std::make_shared<CaptureLogSink>();
};

}  // namespace

TEST_F(StoreFaultTest, APreferenceSaveFailingAtAnyCallKeepsTheOldValue) {
  const fs::path file = folder / PreferenceStore::kFileName;
  PreferenceStore store(file);
  store.SetString("name", "old");
  // Besides counting, this save puts "old" on disk, the value that every failed save below must
  // leave in place.
  const int calls = CallsOfOneSave([&] { ASSERT_TRUE(store.Save()); });
  // Without this check a count of zero would skip the loop, and the test would pass having tried
  // no failure.
  ASSERT_GE(calls, 3) << "write, fsync and rename";

  for (int n = 1; n <= calls; ++n) {
    SCOPED_TRACE("failing call " + std::to_string(n));
    log->Clear();
    store.SetString("name", "new");
    FileFaults::FailCall(n, ENOSPC);
    EXPECT_FALSE(store.Save());
    // Disarmed before the checks, because the second store opened below reads the same file.
    FileFaults::FailCall(0, 0);
    EXPECT_TRUE(log->Contains("Preferences not saved")) << "to the log";
    EXPECT_TRUE(log->Contains("No space left on device"));
    EXPECT_EQ(PreferenceStore(file).GetString("name"), "old");
    EXPECT_EQ(FilesInFolder(), 1u) << "no temporary file";
    // Memory and file agree again before the next round, whatever the failed save left in memory.
    store.SetString("name", "old");
  }
}

TEST_F(StoreFaultTest, ASecretWriteFailingAtAnyCallKeepsTheOldValue) {
  FileSecretStore store(folder);
  const int calls = CallsOfOneSave([&] {
    store.Store("access_token", "old");
    ASSERT_TRUE(store.Flush(5s));
  });
  ASSERT_GE(calls, 3) << "write, fsync and rename";
  // Shows that the clean write left no error behind, so an error taken in the loop comes from the
  // injected failure.
  ASSERT_EQ(store.TakeWriteError(), std::nullopt);

  for (int n = 1; n <= calls; ++n) {
    SCOPED_TRACE("failing call " + std::to_string(n));
    log->Clear();
    FileFaults::FailCall(n, EIO);
    store.Store("access_token", "new");
    // Flush returns true even though the write failed: it reports that the pending work is done,
    // not that it succeeded. The failure has to be fetched separately through TakeWriteError.
    ASSERT_TRUE(store.Flush(5s));
    FileFaults::FailCall(0, 0);
    const auto error = store.TakeWriteError();
    ASSERT_TRUE(error.has_value()) << "to the caller";
    EXPECT_NE(error->find("Input/output error"), std::string::npos) << *error;
    EXPECT_EQ(store.TakeWriteError(), std::nullopt) << "told once";
    EXPECT_TRUE(log->Contains("Cannot write the secret file")) << "to the log";
    // Unlike a preference, whose new value could be saved again, the refused secret is dropped
    // from memory too, so a caller never reads a value that would vanish on restart.
    EXPECT_EQ(store.Load("access_token"), "old") << "this run reads what the file holds";
    EXPECT_EQ(FileSecretStore(folder).Load("access_token"), "old");
    EXPECT_EQ(FilesInFolder(), 1u) << "no temporary file";
  }
}
