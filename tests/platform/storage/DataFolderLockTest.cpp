/*
 * Checks that one holder at a time can lock a folder, both within a process and between processes,
 * and that the lock goes with its holder. Each test works in a fresh temporary folder and reads
 * the outcome from the result of Acquire and its error text.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/storage/DataFolderLock.h"

using platform::DataFolderLock;
namespace fs = std::filesystem;

namespace {

class DataFolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so it needs a writable string.
    std::string pattern = (fs::temp_directory_path() / "lock-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(folder); }

  fs::path folder;
};

// Two holders in one process (two runtimes): the second is refused until the first goes, and
// the file is the owner's alone.
TEST_F(DataFolderLockTest, ASecondHolderIsRefusedUntilTheFirstGoes) {
  std::string error;
  {
    DataFolderLock first;
    ASSERT_EQ(first.Acquire(folder, &error), DataFolderLock::Result::Held) << error;
    DataFolderLock second;
    EXPECT_EQ(second.Acquire(folder, &error), DataFolderLock::Result::Busy);
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(error, "process " + std::to_string(::getpid()) + " holds it");
    struct stat info {};
    ASSERT_EQ(::stat((folder / DataFolderLock::kFileName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  // The inner scope has ended, so the first holder's destructor has released the folder.
  DataFolderLock again;
  EXPECT_EQ(again.Acquire(folder, &error), DataFolderLock::Result::Held) << error;
}

// A holder killed with SIGKILL, which runs no clean-up of its own, frees the folder.
TEST_F(DataFolderLockTest, AKilledHolderFreesTheFolder) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child never leaves the loop below, so this lock's destructor cannot run and only the
    // kill ends the hold.
    DataFolderLock held;
    const char done = held.Acquire(folder, nullptr) == DataFolderLock::Result::Held ? 'y' : 'n';
    (void)!::write(ready[1], &done, 1);
    for (;;) {
      ::pause();
    }
  }
  ::close(ready[1]);
  char done = 0;
  // Blocks until the child has tried to lock. The parent closed its own write end, so a child that
  // died early gives 0 here and not an endless wait.
  ASSERT_EQ(::read(ready[0], &done, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(done, 'y');

  std::string error;
  DataFolderLock mine;
  EXPECT_EQ(mine.Acquire(folder, &error), DataFolderLock::Result::Busy);
  EXPECT_EQ(error, "process " + std::to_string(child) + " holds it");
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Tried only after waitpid, because kill can return before the child is gone. The object that
  // was refused as Busy can be used again.
  EXPECT_EQ(mine.Acquire(folder, &error), DataFolderLock::Result::Held) << error;
}

TEST_F(DataFolderLockTest, AFolderThatIsNotThereFails) {
  std::string error;
  DataFolderLock lock;
  EXPECT_EQ(lock.Acquire(folder / "missing", &error), DataFolderLock::Result::Failed);
  EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
}

}  // namespace
