/*
 * Feeds crafted recordings to SessionReplay and points SessionRecorder at awkward files, to pin
 * down what the first accepts and how the second creates its file. The fixture gives each test a
 * temporary folder plus the frame loop, HTTP client and clock that both classes are built on. The
 * helpers compose single JSON lines, so a case is usually the start line followed by one entry
 * that tests a limit.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/engine/FrameLoop.h"
#include "platform/log/Logger.h"
#include "platform/net/HttpClient.h"
#include "platform/os/WallClock.h"
#include "session/SessionRecorder.h"
#include "session/SessionReplay.h"

namespace app {
namespace {

namespace fs = std::filesystem;

class SessionRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X's, so it needs a mutable string.
    std::string pattern = (fs::temp_directory_path() / "recording-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    platform::Logger::Instance().SetStderrEnabled(false);
  }
  void TearDown() override {
    platform::Logger::Instance().SetStderrEnabled(true);
    fs::remove_all(folder);
  }

  fs::path File(const std::string& name, const std::string& text) {
    const fs::path file = folder / name;
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the path is returned.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder;
  platform::FrameLoop loop;
  // Built from the loop's queue, so loop has to stay declared above it: members are constructed in
  // order of declaration and destroyed in reverse.
  platform::HttpClient http{loop.Queue()};
  platform::WallClock clock;
};

// The time is pasted in as raw JSON, which lets a case give "-5" or a number near the 64-bit
// limit. The text is itself JSON, and dump() escapes it into a string value.
std::string Received(const std::string& text, const std::string& time = "5") {
  return R"({"t_ms":)" + time + R"(,"kind":"received","from":"bot","text":)" +
         nlohmann::json(text).dump() + "}\n";
}

const std::string kStart = R"({"t_ms":0,"kind":"start","wall_ms":1798049249898,"user_id":"1"})"
                           "\n";

// Nested(2) puts [[]] in front of the subtitle entry inside data. The brackets are balanced, so
// the message stays valid JSON at any depth.
std::string Nested(size_t levels) {
  return R"({"msg_type":"subv","data":[)" + std::string(levels, '[') + std::string(levels, ']') +
         R"(,{"userId":"1","text":"hi"}]})";
}

}  // namespace

// A crafted recording is read within the app's own limits: refused with the reason, or replayed
// (as another user, which rewrites the recorded user's subtitles) without crashing or a wait
// beyond its bound.
TEST_F(SessionRecording, ARecordingIsReadWithinTheAppsLimits) {
  const struct {
    const char* what;
    std::string text;
    // Empty: it loads.
    std::string refusal;
  } cases[] = {
      {"an ordinary one", kStart + Received(Nested(2)), ""},
      {"a subtitle nested as deep as a room message can be", kStart + Received(Nested(30'000)), ""},
      {"a subtitle nested 200,000 levels", kStart + Received(Nested(200'000)),
       "line 2 of the recording is beyond the limits: its room message is longer"},
      {"a time of 10^11 ms", kStart + Received("{}", "100000000000"),
       "line 2 of the recording is beyond the limits: its time is not within a day"},
      {"a time near INT64_MAX", kStart + Received("{}", "9223372036854775800"),
       "its time is not within a day"},
      {"a time before the start", kStart + Received("{}", "-5"), "its time is not within a day"},
      {"a wall clock near INT64_MAX",
       R"({"t_ms":0,"kind":"start","wall_ms":9223372036854775000,"user_id":"1"})"
       "\n",
       "its wall clock is out of range"},
      {"a status beyond any",
       kStart + R"({"t_ms":1,"kind":"answer","path":"/api/user/recent_messages",)"
                R"("status":4294967496,"body":"{}"})"
                "\n",
       "its status is no HTTP status"},
      {"a line nested deeper than the app reads",
       R"({"t_ms":0,"kind":"start","x":)" + std::string(300, '[') + std::string(300, ']') + "}\n",
       "line 1 of the recording is beyond the limits: too long or nested too deeply"},
      {"no start", Received("{}"), "the recording has no start"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto entries = SessionReplay::Load(File("case.jsonl", c.text), &error);
    if (!c.refusal.empty()) {
      EXPECT_FALSE(entries.has_value());
      EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(entries.has_value()) << error;
    SessionReplay replay(std::move(*entries), loop, http, clock, [] { return 2; });
    EXPECT_LE(replay.LastOffsetMs(), 24 * 3600 * 1000);
    // One frame is about 16.7 ms, longer than the 5 ms at which Received() stamps its message by
    // default.
    loop.Step(1.0 / 60);
  }
}

// The recording holds the conversation: its owner's alone whatever the umask, and never written
// through a link planted in its place.
TEST_F(SessionRecording, TheFileIsTheOwnersAloneAndNeverWrittenThroughALink) {
  // With a umask of 0 nothing is masked, so the 0600 below must come from the recorder itself. The
  // destructor restores the old value even when an assertion leaves the test early.
  struct UmaskGuard {
    mode_t saved = ::umask(0);
    ~UmaskGuard() { ::umask(saved); }
  } umask;
  {
    const fs::path file = folder / "session.jsonl";
    SessionRecorder recorder(file, loop, http, clock, [] { return 1; });
    EXPECT_TRUE(recorder.IsOpen());
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0600));
  }
  const fs::path target = File("someone-elses", "theirs");
  // Readable by others on purpose: tightening the mode through a link would show up as a change
  // from 0644.
  fs::permissions(target, fs::perms(0644));
  fs::create_symlink(target, folder / "linked.jsonl");
  // A hard link is an ordinary directory entry, so a check for symbolic links alone would not
  // notice it.
  fs::create_hard_link(target, folder / "hard.jsonl");
  for (const char* name : {"linked.jsonl", "hard.jsonl"}) {
    SCOPED_TRACE(name);
    SessionRecorder recorder(folder / name, loop, http, clock, [] { return 1; });
    EXPECT_FALSE(recorder.IsOpen());
    // Unchanged content also shows that the target was not truncated on opening.
    EXPECT_EQ(Read(target), "theirs");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0644));
  }
}

}  // namespace app
