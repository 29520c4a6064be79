/*
 * Tests the development server in two ways: inside the test process through the fixture, and as a
 * separate executable whose standard output is read through a pipe. The in-process tests cover
 * what reaches the log and the disk, the modes of the files, restarts, ports and parallel
 * sign-ins. The command-line tests cover the printed lines, the handling of arguments and the exit
 * status. Tests that inspect the log for requests stop the server first, because a request's line
 * may be written after its answer has arrived.
 */
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "DevServerFixture.h"

namespace devserver::testing {
namespace {

using DevServerTest = DevServerFixture;

// A path that cannot be opened reads as empty, which suits a -wal file that SQLite has already
// removed on closing.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST_F(DevServerTest, NoTokenReachesTheLogOrTheDatabaseFile) {
  const SignedIn user = SignIn("13800138000");
  const std::string id = std::to_string(user.userId);
  Get("/api/auth/user/profile_by_token?user_id=" + id, user.token);
  Post("/api/auth/complete_register",
       {{"phone_number", "13800138000"},
        {"nickname", "n"},
        {"age", "20"},
        {"access_token", user.token}},
       user.token);
  Post("/api/user/feedback", {{"content", "ok"}}, user.token);
  Get("/api/user/recent_messages?uid=" + id + "&limit=2000&direction=latest", user.token);
  Get("/api/user/recent_messages?uid=" + id, "rejected-token-text");
  // Broken JSON takes the error path, where a log line might be tempted to quote the request.
  PostRaw("/api/user/feedback", "{broken", user.token);
  StopServer();  // the last request's line is written after its answer

  // Makes sure the searches below look for a real token.
  ASSERT_EQ(user.token.size(), 64u);
  // Without this the loop would also pass on a log that recorded nothing.
  EXPECT_GT(log->Records().size(), 5u);
  for (const auto& record : log->Records()) {
    EXPECT_EQ(record.text.find(user.token), std::string::npos) << record.text;
    EXPECT_EQ(record.text.find("rejected-token-text"), std::string::npos) << record.text;
  }
  const auto db = folder / "devserver.sqlite3";
  // Recent writes may still sit in the write-ahead log and not yet in the main file, so both are
  // searched.
  for (const auto& file : {db, std::filesystem::path(db.string() + "-wal")}) {
    EXPECT_EQ(ReadBytes(file).find(user.token), std::string::npos) << file;
  }
}

bool FreeOfControlCharacters(const std::string& text) {
  // Where char is signed, the bytes of non-ASCII text are negative and would count as below 0x20
  // without the cast.
  return std::none_of(text.begin(), text.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

TEST_F(DevServerTest, NoRequestCanForgeALogLine) {
  // The path decodes to a newline, a carriage return, an escape, a delete and a zero byte; written
  // raw, the newline would start what looks like a line of the server's own.
  Get("/api/x%0A[info] devserver: forged%0D%1B[2J%7F%00");
  SendCode("138\n0013800");  // eleven characters, as the app counts them
  // A request's line is written after its answer is sent: stopping waits for the last one.
  StopServer();

  for (const auto& record : log->Records()) {
    EXPECT_TRUE(FreeOfControlCharacters(record.text)) << record.text;
  }
  for (const std::string& line : ServerLines()) {
    EXPECT_TRUE(FreeOfControlCharacters(line)) << line;
  }
  // A raw string: \n here is a backslash and a letter, the escaped form in which the control
  // characters must appear.
  const std::string path = R"(/api/x\n[info] devserver: forged\r\x1b[2J\x7f\x00 404)";
  EXPECT_EQ(log->Count(path), 1u);
  EXPECT_EQ(ServerLogCount(path), 1u);
  EXPECT_EQ(ServerLogCount(R"(SMS code for 138\n0013800: )"), 1u);
}

// The database holds live codes and token hashes, its log the codes: whatever the folder and
// the umask allow, the files are the owner's alone, and the folder keeps the mode it has.
TEST_F(DevServerTest, TheFilesItMakesAreTheOwnersAlone) {
  // A umask of 0 takes no permission away, so a mode of 0600 can come only from the server's own
  // doing. The mask belongs to the whole process, hence the destructor that restores it even when
  // a test returns early.
  struct UmaskGuard {
    mode_t saved = ::umask(0);
    ~UmaskGuard() { ::umask(saved); }
  };
  namespace fs = std::filesystem;
  // The first round lets the server create its files; the second gives it an empty database that
  // others can read, whose mode it must tighten from 0644 to 0600.
  for (const bool existing : {false, true}) {
    StopServer();
    const fs::path data = folder / (existing ? "existing" : "fresh");
    fs::create_directory(data);
    fs::permissions(data, fs::perms(0755));
    if (existing) {
      std::ofstream(data / "devserver.sqlite3").close();
      fs::permissions(data / "devserver.sqlite3", fs::perms(0644));
    }
    UmaskGuard umask;
    configure = [&data](DevServerOptions& options) {
      options.databasePath = data / "devserver.sqlite3";
      options.logFile = data / "devserver.log";
    };
    StartServer();
    // Signing in causes writes, so that the side files and the log exist when the folder is
    // listed.
    SignIn("13800138000");

    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(data)) {
      names.insert(entry.path().filename().string());
      EXPECT_EQ(entry.status().permissions() & fs::perms::all, fs::perms(0600)) << entry.path();
    }
    // Looked for while the server runs, as SQLite may remove both side files when the database is
    // closed.
    EXPECT_TRUE(names.count("devserver.sqlite3-wal") && names.count("devserver.sqlite3-shm") &&
                names.count("devserver.log"))
        << names.size();
    EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_NE(ReadBytes(data / "devserver.log").find("SMS code for 13800138000: "),
              std::string::npos);
  }
}

// A link planted where the log, the database or a side file of it goes: the server refuses to
// start rather than write through it, and the link's target keeps its content and its mode.
TEST_F(DevServerTest, ALinkInPlaceOfItsFilesIsRefusedAndItsTargetLeftAlone) {
  namespace fs = std::filesystem;
  const char* names[] = {"devserver.log", "devserver.sqlite3", "devserver.sqlite3-wal"};
  for (const char* name : names) {
    // A symbolic link shows in the file's type, but a hard link is simply another name for the
    // same regular file, so refusing one does not imply refusing the other.
    for (const bool hard : {false, true}) {
      SCOPED_TRACE(std::string(name) + (hard ? " (hard link)" : " (symbolic link)"));
      StopServer();
      const fs::path data = folder / (std::string("planted-") + name + (hard ? "-hard" : ""));
      fs::create_directory(data);
      const fs::path target = data / "someone-elses";
      std::ofstream(target) << "theirs";
      fs::permissions(target, fs::perms(0644));
      if (hard) {
        fs::create_hard_link(target, data / name);
      } else {
        fs::create_symlink(target, data / name);
      }
      configure = [&data](DevServerOptions& options) {
        options.databasePath = data / "devserver.sqlite3";
        options.logFile = data / "devserver.log";
      };
      // The refusal comes from the constructor, before any Start. The braces matter: with
      // parentheses the statement would declare a function named Options and build no server.
      EXPECT_THROW(DevServer{Options()}, std::runtime_error);
      EXPECT_EQ(ReadBytes(target), "theirs");
      // The server narrows the mode of its own files, and through a link that would change the
      // target's.
      EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0644));
    }
  }
  // The last lambda refers to a folder path that went out of scope with the loop, so it must be
  // dropped before the server is set up again.
  configure = nullptr;
  StartServer();
}

TEST_F(DevServerTest, DataSurvivesARestartOnTheSameDatabase) {
  const SignedIn user = SignIn("13800138000", "COMPANION4");
  server->AddMessage(user.userId, "kept", true);
  StopServer();

  StartServer();
  EXPECT_GT(server->Port(), 0);
  EXPECT_EQ(log->Count("COMPANION4 (used)"), 1u) << "the start lists the codes and their state";
  // The token was issued before the restart and must still be accepted.
  EXPECT_EQ(
      Get("/api/auth/user/profile_by_token?user_id=" + std::to_string(user.userId), user.token)
          .status,
      200);
  SendCode("13900139000");
  // The first phone spent the code before the restart, so a second phone offering it gets 1, where
  // a first use gets 0.
  EXPECT_EQ(Login("13900139000", CodeFor("13900139000"), "COMPANION4").body.at("invitation_used"),
            1);
}

TEST_F(DevServerTest, StartAndStopAreIdempotentAndABusyPortFailsCleanly) {
  const int port = server->Port();
  // Starting a running server succeeds and changes nothing: asking for port 0 does not move it to
  // another port.
  EXPECT_TRUE(server->Start(0));
  EXPECT_EQ(server->Port(), port);

  DevServerOptions other = Options();
  // A database of its own leaves the port as the one thing the two servers compete for.
  other.databasePath = folder / "other.sqlite3";
  DevServer second(other);
  EXPECT_FALSE(second.Start(port));
  EXPECT_FALSE(second.IsRunning());

  server->Stop();
  server->Stop();
  EXPECT_FALSE(server->IsRunning());
  EXPECT_EQ(server->Port(), 0);
  // The same object that failed to start can be started later.
  ASSERT_TRUE(second.Start(port)) << "the port is free again";
  EXPECT_EQ(second.Port(), port);
}

TEST_F(DevServerTest, ConcurrentSignInsAllSucceed) {
  constexpr int kThreads = 5;  // one per default invitation code
  std::vector<std::thread> threads;
  std::vector<int64_t> ids(kThreads, 0);
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      // One client per thread, so that the sign-ins arrive over separate connections at the same
      // time.
      httplib::Client own("127.0.0.1", server->Port());
      own.set_tcp_nodelay(true);
      const std::string phone = "1380013800" + std::to_string(i);
      own.Post("/api/auth/send_code", nlohmann::json{{"phone_number", phone}}.dump(),
               "application/json");
      const auto login =
          own.Post("/api/auth/login",
                   nlohmann::json{{"phone_number", phone},
                                  {"verification_code", CodeFor(phone)},
                                  {"referral_code", "COMPANION" + std::to_string(i + 1)}}
                       .dump(),
                   "application/json");
      if (login && login->status == 200) {
        // Each thread writes its own slot of a vector that never grows, so no lock is needed. A
        // failed sign-in leaves the 0.
        ids[i] = nlohmann::json::parse(login->body).value("user_id", int64_t{0});
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  // Two equal ids would shrink the set below five. A single failure would not: four ids and a 0
  // still make five, which is why 0 is looked for separately.
  std::set<int64_t> distinct(ids.begin(), ids.end());
  EXPECT_EQ(distinct.size(), size_t{kThreads});
  EXPECT_EQ(distinct.count(0), 0u);
}

// The command-line server as people and end-to-end tests run it: the port and the SMS codes
// are read from its standard output.
class DevServerCommandLineTest : public DevServerFixture {
 protected:
  void TearDown() override {
    // The check matters beyond tidiness: kill with -1 would signal every process the user may
    // signal. Tests that have already waited for the child set it back to -1, since its number may
    // by then belong to another process.
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    if (output >= 0) {
      close(output);
    }
    DevServerFixture::TearDown();
  }

  void Launch(std::vector<std::string> arguments) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The executable's standard output becomes the pipe; both original ends are then closed, as
      // the copy is enough.
      dup2(pipeEnds[1], STDOUT_FILENO);
      close(pipeEnds[0]);
      close(pipeEnds[1]);
      std::vector<char*> argv{const_cast<char*>(DEVSERVER_EXECUTABLE)};
      for (auto& argument : arguments) {
        argv.push_back(argument.data());
      }
      // execv needs a null pointer after the last argument.
      argv.push_back(nullptr);
      execv(DEVSERVER_EXECUTABLE, argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and buffered output that the
      // child copied from the test process.
      _exit(127);
    }
    // While the parent held a write end, read could never report the end of the output after the
    // child exits.
    close(pipeEnds[1]);
    output = pipeEnds[0];
  }

  // The next stdout line that matches, waiting up to ten seconds.
  std::smatch WaitForLine(const std::regex& pattern) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      size_t newline;
      // Lines that do not match are used up as well, so callers must ask for lines in the order
      // they are printed. Whatever follows a match waits in pending for the next call.
      while ((newline = pending.find('\n')) != std::string::npos) {
        lines.push_back(pending.substr(0, newline));
        pending.erase(0, newline + 1);
        std::smatch match;
        // The whole line has to match. The result points into the string stored in lines, so take
        // its parts out before calling again, when the vector may grow.
        if (std::regex_match(lines.back(), match, pattern)) {
          return match;
        }
      }
      pollfd fd{output, POLLIN, 0};
      // Waits at most 100 ms at a time, so that the deadline is checked even when nothing is
      // printed.
      if (poll(&fd, 1, 100) > 0) {
        char buffer[512];
        const ssize_t n = read(output, buffer, sizeof buffer);
        // Zero means the child has closed its output: no further line can come, so there is no
        // point in waiting for the deadline.
        if (n <= 0) {
          break;
        }
        pending.append(buffer, static_cast<size_t>(n));
      }
    }
    // Marks the test as failed but returns, so callers check for an empty match before using its
    // parts.
    ADD_FAILURE() << "no line matched; got " << lines.size() << " lines";
    return {};
  }

  pid_t child = -1;
  int output = -1;
  std::string pending;
  // Every complete line read so far, matched or not, for tests that count them afterwards.
  std::vector<std::string> lines;
};

TEST_F(DevServerCommandLineTest, PrintsItsPortCodesAndSmsLinesAndStopsOnSigterm) {
  StopServer();  // this test talks to the executable only
  // Port 0 lets the system choose a free port, which is why the test must learn it from the
  // output.
  Launch({"--port", "0", "--room-port", "0", "--db", (folder / "cli.sqlite3").string(),
          "--invitation-codes", "ALPHA,BETA"});
  const auto listening = WaitForLine(std::regex(R"(Listening on http://127\.0\.0\.1:(\d+))"));
  ASSERT_FALSE(listening.empty());
  const int port = std::stoi(listening[1]);
  EXPECT_FALSE(WaitForLine(std::regex("Invitation codes: ALPHA, BETA")).empty());

  httplib::Client cli("127.0.0.1", port);
  cli.set_tcp_nodelay(true);
  ASSERT_TRUE(
      cli.Post("/api/auth/send_code", R"({"phone_number":"13800138000"})", "application/json"));
  const auto sms = WaitForLine(std::regex(R"(SMS code for 13800138000: (\d{6}))"));
  ASSERT_FALSE(sms.empty());
  // The code is offered in lower case although the server was given BETA: case must not matter.
  const auto login = cli.Post("/api/auth/login",
                              nlohmann::json{{"phone_number", "13800138000"},
                                             {"verification_code", sms[1].str()},
                                             {"referral_code", "beta"}}
                                  .dump(),
                              "application/json");
  ASSERT_TRUE(login);
  EXPECT_EQ(nlohmann::json::parse(login->body).at("invitation_used"), 0);

  kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  child = -1;
  // A process ended by the signal itself would not count as exited, so this shows that SIGTERM
  // leads to an orderly stop.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(DevServerCommandLineTest, APhoneNumberCannotForgeAnSmsLine) {
  StopServer();
  Launch({"--port", "0", "--room-port", "0", "--db", (folder / "cli.sqlite3").string()});
  const auto listening = WaitForLine(std::regex(R"(Listening on http://127\.0\.0\.1:(\d+))"));
  ASSERT_FALSE(listening.empty());
  httplib::Client cli("127.0.0.1", std::stoi(listening[1]));
  // Printed raw, the first number would yield the complete line "SMS code for 1: 123456", just
  // like a genuine one.
  for (const std::string phone : {"1: 123456\nX", "13800138000"}) {
    ASSERT_TRUE(cli.Post("/api/auth/send_code", nlohmann::json{{"phone_number", phone}}.dump(),
                         "application/json"));
  }
  // The requests are sent one after the other, so once the second number's line has appeared the
  // first one's output is already in lines.
  ASSERT_FALSE(WaitForLine(std::regex(R"(SMS code for 13800138000: \d{6})")).empty());
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) {
                            return line.starts_with(R"(SMS code for 1: 123456\nX: )");
                          }),
            1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "SMS code for 1: 123456"), 0);
}

TEST_F(DevServerCommandLineTest, RefusesUnknownArguments) {
  Launch({"--colour", "blue"});
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  child = -1;
  // Exactly 2, which also tells a refusal from the 127 of an executable that could not be run.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

}  // namespace
}  // namespace devserver::testing
