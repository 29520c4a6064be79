#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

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
    const auto answer = nlohmann::json::parse(line, nullptr, false);
    EXPECT_TRUE(answer.is_object() && answer["ok"].is_boolean()) << line;
  }
  EXPECT_EQ(nlohmann::json::parse(answers[1])["scene"], "Start");
  EXPECT_EQ(nlohmann::json::parse(answers[2])["ok"], false);
  // The log went to standard error.
  std::stringstream errors;
  errors << std::ifstream(folder / "err.txt").rdbuf();
  EXPECT_NE(errors.str().find("devserver: listening"), std::string::npos);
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
