#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// Inside single quotes the shell takes all but the quote itself literally, so each quote closes
// the string, adds an escaped one and reopens it: it's becomes 'it'\''s'.
std::string Quoted(const std::filesystem::path& path) {
  std::string text = "'";
  for (char c : path.string()) {
    text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return text + "'";
}

std::vector<std::string> Lines(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    lines.push_back(line);
  }
  return lines;
}

TEST(CompanionExecutable, DrivenHeadlessItAnswersOnlyJsonLinesOnStandardOutputAndExitsOnQuit) {
  std::string pattern = (std::filesystem::temp_directory_path() / "companion-XXXXXX").string();
  const std::filesystem::path folder = ::mkdtemp(pattern.data());
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the shell opens it.
  std::ofstream(folder / "in.txt") << R"({"cmd": "step", "frames": 3})"
                                   << "\n"
                                   << R"({"cmd": "scene"})"
                                   << "\n"
                                   << "not json\n"
                                   << R"({"cmd": "quit"})"
                                   << "\n"
                                   << R"({"cmd": "scene"})"
                                   << "\n";
  // Its own data folder, and no secret service of the desktop to reach.
  const std::string command =
      "env -u DISPLAY DBUS_SESSION_BUS_ADDRESS=unix:path=" + Quoted(folder / "no-bus") + " " +
      Quoted(COMPANION_EXECUTABLE) + " --headless --drive --data-dir " + Quoted(folder / "data") +
      " < " + Quoted(folder / "in.txt") + " > " + Quoted(folder / "out.txt") + " 2> " +
      Quoted(folder / "err.txt");
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  const auto answers = Lines(folder / "out.txt");
  ASSERT_EQ(answers.size(), 4u);  // nothing after quit
  for (const std::string& line : answers) {
    // With exceptions off, a bad line parses to a discarded value, which is not an object and so
    // fails the check below with its text.
    const auto answer = nlohmann::json::parse(line, nullptr, false);
    EXPECT_TRUE(answer.is_object() && answer["ok"].is_boolean()) << line;
  }
  // Answers keep the order of the lines: 0 is step, 1 is scene, 2 refuses the broken line, and 3
  // answers quit.
  EXPECT_EQ(nlohmann::json::parse(answers[1])["scene"], "Start");
  EXPECT_EQ(nlohmann::json::parse(answers[2])["ok"], false);
  // The log went to standard error.
  std::stringstream errors;
  errors << std::ifstream(folder / "err.txt").rdbuf();
  EXPECT_NE(errors.str().find("devserver: listening"), std::string::npos);
  std::filesystem::remove_all(folder);
}

// The walk that runs when there is no display signs a made-up user in: in a throwaway folder,
// said on the terminal and gone afterwards, so the person's own folder is untouched; a named
// folder is used as named.
TEST(CompanionExecutable, WithoutADisplayTheWalkRunsInAThrowawayFolderUnlessOneIsNamed) {
  std::string pattern = (std::filesystem::temp_directory_path() / "companion-XXXXXX").string();
  const std::filesystem::path folder = ::mkdtemp(pattern.data());
  std::filesystem::create_directory(folder / "tmp");
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "default");
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u COMPANION_DATA_DIR" +
        std::string(named ? " COMPANION_DATA_DIR=" + Quoted(folder / "named") : "") +
        " XDG_CONFIG_HOME=" + Quoted(folder / "config") + " TMPDIR=" + Quoted(folder / "tmp") +
        " DBUS_SESSION_BUS_ADDRESS=unix:path=" + Quoted(folder / "no-bus") + " " +
        Quoted(COMPANION_EXECUTABLE) + " > " + Quoted(folder / "out.txt") + " 2> " +
        Quoted(folder / "err.txt");
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto lines = Lines(folder / "out.txt");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().starts_with("walk: in a throwaway data folder"), !named)
        << lines.front();
    EXPECT_EQ(lines.back(), "walk: reached the main screen; signed in.");
    EXPECT_FALSE(std::filesystem::exists(folder / "config" / "companion"));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "tmp")) << "the throwaway folder is removed";
    EXPECT_EQ(std::filesystem::exists(folder / "named" / "devserver.sqlite3"), named);
  }
  std::filesystem::remove_all(folder);
}

// A second launch on a data folder in use says why and exits with a failure, before it answers
// anything; once the first app is killed (no clean-up of its own, the lock file left behind)
// the folder can be used again.
TEST(CompanionExecutable, ASecondLaunchOnADataFolderInUseSaysTheAppIsAlreadyRunning) {
  std::string pattern = (std::filesystem::temp_directory_path() / "companion-XXXXXX").string();
  const std::filesystem::path folder = ::mkdtemp(pattern.data());
  const std::filesystem::path data = folder / "data";
  const std::string bus = "unix:path=" + (folder / "no-bus").string();
  std::ofstream(folder / "quit.txt") << R"({"cmd": "quit"})"
                                     << "\n";
  const auto launch = [&](const std::string& name) {
    const std::string command = "env -u DISPLAY DBUS_SESSION_BUS_ADDRESS=" + Quoted(bus) + " " +
                                Quoted(COMPANION_EXECUTABLE) + " --headless --drive --data-dir " +
                                Quoted(data) + " < " + Quoted(folder / "quit.txt") + " > " +
                                Quoted(folder / (name + ".out")) + " 2> " +
                                Quoted(folder / (name + ".err"));
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };

  // The first app, driven through a pipe that stays open: it runs until it is killed.
  int toApp[2];
  int fromApp[2];
  ASSERT_EQ(::pipe(toApp), 0);
  ASSERT_EQ(::pipe(fromApp), 0);
  const pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    ::dup2(toApp[0], STDIN_FILENO);
    ::dup2(fromApp[1], STDOUT_FILENO);
    ::close(toApp[1]);
    ::close(fromApp[0]);
    const int errors = ::open((folder / "first.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(errors, STDERR_FILENO);
    ::unsetenv("DISPLAY");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    ::execl(COMPANION_EXECUTABLE, COMPANION_EXECUTABLE, "--headless", "--drive", "--data-dir",
            data.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(toApp[0]);
  ::close(fromApp[1]);
  // Its first answer: it has started, so it holds the folder.
  const std::string ask = "{\"cmd\": \"scene\"}\n";
  EXPECT_EQ(::write(toApp[1], ask.data(), ask.size()), static_cast<ssize_t>(ask.size()));
  std::string answer;
  for (char c = 0; ::read(fromApp[0], &c, 1) == 1 && c != '\n';) {
    answer += c;
  }
  EXPECT_TRUE(nlohmann::json::parse(answer, nullptr, false).is_object()) << answer;

  EXPECT_EQ(launch("second"), 1);
  EXPECT_TRUE(Lines(folder / "second.out").empty());
  // Checked without ASSERT: the first app is killed below whatever these find.
  const auto errors = Lines(folder / "second.err");
  EXPECT_EQ(errors.size(), 1u);
  const std::string said = errors.empty() ? "" : errors[0];
  EXPECT_TRUE(said.starts_with("companion: the app is already running")) << said;
  EXPECT_NE(said.find("process " + std::to_string(first) + " holds it"), std::string::npos) << said;

  ASSERT_EQ(::kill(first, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  ::close(toApp[1]);
  ::close(fromApp[0]);
  EXPECT_TRUE(std::filesystem::exists(data / "companion.lock")) << "left by the killed app";
  EXPECT_EQ(launch("third"), 0) << Lines(folder / "third.err").size() << " lines on stderr";
  std::filesystem::remove_all(folder);
}

// Without GL (here: an EGL that finds no driver) the app still runs: one warning says what
// failed, the driver says the software path draws, and a screenshot is still taken. With the
// driver found, the frame is drawn on OpenGL ES 3.
TEST(CompanionExecutable, WithoutGlItDrawsInSoftwareAfterOneWarning) {
  std::string pattern = (std::filesystem::temp_directory_path() / "companion-XXXXXX").string();
  const std::filesystem::path folder = ::mkdtemp(pattern.data());
  std::ofstream(folder / "in.txt")
      << R"({"cmd": "step", "frames": 3})"
      << "\n"
      << R"({"cmd": "display"})"
      << "\n"
      << R"({"cmd": "screenshot", "path": ")" << (folder / "shot.png").string() << "\"}\n"
      << R"({"cmd": "screenshot", "path": ")" << (folder / "shot.png").string() << "\"}\n"
      << R"({"cmd": "quit"})"
      << "\n";
  struct Case {
    const char* environment;
    const char* renderer;
  };
  for (const Case& c : {Case{"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl.json", "software"},
                        Case{"", "gles3"}}) {
    SCOPED_TRACE(c.renderer);
    const std::string command =
        "env -u DISPLAY DBUS_SESSION_BUS_ADDRESS=unix:path=" + Quoted(folder / "no-bus") + " " +
        c.environment + " " + Quoted(COMPANION_EXECUTABLE) + " --headless --drive --data-dir " +
        Quoted(folder / "data") + " < " + Quoted(folder / "in.txt") + " > " +
        Quoted(folder / "out.txt") + " 2> " + Quoted(folder / "err.txt");
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto answers = Lines(folder / "out.txt");
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(nlohmann::json::parse(answers[1])["renderer"], c.renderer);
    EXPECT_EQ(nlohmann::json::parse(answers[2])["ok"], true) << answers[2];
    EXPECT_EQ(nlohmann::json::parse(answers[2])["width"], 360);
    EXPECT_EQ(nlohmann::json::parse(answers[3])["ok"], true) << answers[3];
    std::stringstream errors;
    errors << std::ifstream(folder / "err.txt").rdbuf();
    size_t warnings = 0;
    for (size_t at = errors.str().find("frames are drawn in software"); at != std::string::npos;
         at = errors.str().find("frames are drawn in software", at + 1)) {
      ++warnings;
    }
    EXPECT_EQ(warnings, std::string(c.renderer) == "software" ? 1u : 0u) << errors.str();
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
