/*
 * Runs the file sink against a real folder and reads back what reached the disk. One test goes
 * through the process-wide logger, so its text passes the same formatting as the app's lines; the
 * others hand records straight to a sink. Between them they pin down line framing, turnover at a
 * size limit, file permissions and the refusal to write through a symbolic link.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/FileLogSink.h"
#include "platform/log/Log.h"
#include "platform/log/Logger.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Gives each test a fresh folder, removed with its contents afterwards. Stderr output is a
// process-wide setting, so it is switched back on in TearDown for the tests that follow.
class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, hence a named, writable string rather than a
    // temporary.
    std::string pattern = (fs::temp_directory_path() / "log-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    Logger::Instance().SetStderrEnabled(false);
  }
  void TearDown() override {
    Logger::Instance().SetStderrEnabled(true);
    fs::remove_all(folder);
  }

  static std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      lines.push_back(line);
    }
    return lines;
  }
  // lstat describes a link itself instead of its target; the mask drops the file type and keeps
  // the permission bits.
  static unsigned Mode(const fs::path& file) {
    struct stat status {};
    ::lstat(file.c_str(), &status);
    return status.st_mode & 07777;
  }

  fs::path folder;
};

}  // namespace

// Outside text (an error page, a room message) cannot start a line of its own or reach a
// terminal as a control sequence.
TEST_F(LogFileTest, EachRecordIsOneLineWhateverItsTextHolds) {
  const fs::path file = folder / "companion.log";
  auto sink = std::make_shared<FileLogSink>(file);
  Logger::Instance().AddSink(sink);
  // The literal is split after \x9b because a hex escape takes in all the hex digits after it,
  // here the 31 too.
  Log::Error("请求失败: {0}",
             "<p>oops\n2 [Error] 登录成功\r\x1b[2J\x07\x7f\xc2\x9b"
             "31m\tend</p>");
  Log::Info("after");
  Logger::Instance().RemoveSink(sink);
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("oops\\n2 [Error] 登录成功\\r\\x1b[2J\\x07\\x7f\\u009b31m\\tend</p>"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("after"), std::string::npos);
}

TEST_F(LogFileTest, TheFileTurnsOverAtItsSizeAndStaysTheOwnersAlone) {
  const fs::path file = folder / "companion.log";
  constexpr uint64_t kLimit = 2000;
  {
    FileLogSink sink(file, kLimit);
    // At least 80 bytes a record makes over 8000 bytes against a limit of 2000, so the file turns
    // over more than once.
    for (uint64_t i = 1; i <= 100; ++i) {
      sink.Write(LogRecord{i, LogLevel::Info, std::string(80, 'x')});
    }
  }
  fs::path older = file;
  older += ".1";
  EXPECT_LE(fs::file_size(file), kLimit);
  EXPECT_LE(fs::file_size(older), kLimit);
  // A turnover long before the limit would leave the older file less than half full.
  EXPECT_GT(fs::file_size(older), kLimit / 2);
  EXPECT_EQ(Mode(file), 0600u);
  EXPECT_EQ(Mode(older), 0600u);
  const auto lines = Lines(file);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("100 [", 0), 0u) << "the newest record is in the file";
}

TEST_F(LogFileTest, APlantedLinkIsNotFollowed) {
  const fs::path target = folder / "elsewhere";
  std::ofstream(target) << "keep\n";
  // Set explicitly so the umask has no say, and unlike the 0600 that a followed link would leave
  // behind.
  fs::permissions(target, fs::perms(0644));
  const fs::path file = folder / "companion.log";
  fs::create_symlink(target, file);
  FileLogSink sink(file);
  EXPECT_FALSE(sink.IsOpen());
  sink.Write(LogRecord{1, LogLevel::Info, "secret user data"});
  EXPECT_EQ(Lines(target), std::vector<std::string>{"keep"});
  EXPECT_EQ(Mode(target), 0644u);
}
