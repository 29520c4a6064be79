/*
 * Gives server tests a running DevServer and short helpers to talk to it. Requests go out through
 * PostRaw or Get and come back through one reader as a status and parsed JSON; SMS codes and log
 * lines come the other way, through callbacks that fill members under a mutex. Options are built
 * anew at each start, while the folder, clock and caught lines stay, so a restart sees the same
 * database and the same time.
 */
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/DevServer.h"
#include "devserver/ManualClock.h"
#include "platform/log/CaptureLogSink.h"
#include "platform/log/Logger.h"

namespace devserver::testing {

// A failed request leaves status 0 and a null body; an answer that is not JSON gives a discarded
// value. `at` and `value` throw on both.
struct Answer {
  int status = 0;
  nlohmann::json body;
};

// Holds 0 and an empty token when the login answer had neither.
struct SignedIn {
  int64_t userId = 0;
  std::string token;
};

// A server of its own on a free loopback port, with its database in a temporary folder, a
// clock that moves only when told, and the SMS codes it sends and the lines of its own log
// caught on the way out. A test that needs other options sets `configure` and restarts.
class DevServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "devserver-XXXXXX").string();
    // mkdtemp writes the unique name over the X's, so it needs a writable string.
    folder = ::mkdtemp(pattern.data());
    platform::Logger::Instance().SetStderrEnabled(false);
    // Added before the server starts, so that lines logged during the start are caught too.
    platform::Logger::Instance().AddSink(log);
    StartServer();
  }

  void TearDown() override {
    // The server has to go first: its callbacks use the mutex, codes and lines, which are declared
    // after it and so would be destroyed before it, and its database lies in the folder removed
    // below.
    StopServer();
    platform::Logger::Instance().RemoveSink(log);
    std::filesystem::remove_all(folder);
  }

  // Also serves tests that build a second server; that one then shares this clock and these
  // callbacks and needs its own database path.
  DevServerOptions Options() {
    DevServerOptions options;
    options.databasePath = folder / "devserver.sqlite3";
    options.clock = clock;
    options.onSmsCode = [this](const std::string& phone, const std::string& code) {
      std::lock_guard lock(caughtMutex);
      // A newer code replaces the older one for the same phone.
      codes[phone] = code;
    };
    options.log = [this](const std::string& line) {
      std::lock_guard lock(caughtMutex);
      serverLines.push_back(line);
    };
    // Comes last, so a test can override what is set above.
    if (configure) {
      configure(options);
    }
    return options;
  }

  void StartServer() {
    server = std::make_unique<DevServer>(Options());
    // Port 0 lets the system choose a free one. It may differ after each start, which is why the
    // client is made anew afterwards.
    ASSERT_TRUE(server->Start(0));
    client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
    // Sends small requests at once instead of holding them back to be merged.
    client->set_tcp_nodelay(true);
  }

  void StopServer() {
    client.reset();
    server.reset();
  }

  void RestartServer() {
    StopServer();
    StartServer();
  }

  // Sends the body exactly as given, which malformed-JSON tests rely on; an empty token means no
  // Authorization header.
  Answer PostRaw(const std::string& path, const std::string& body, const std::string& token = "") {
    httplib::Headers headers;
    if (!token.empty()) {
      headers.emplace("Authorization", "Bearer " + token);
    }
    return Read(client->Post(path, headers, body, "application/json"));
  }
  Answer Post(const std::string& path, const nlohmann::json& body, const std::string& token = "") {
    return PostRaw(path, body.dump(), token);
  }
  Answer Get(const std::string& path, const std::string& token = "") {
    httplib::Headers headers;
    if (!token.empty()) {
      headers.emplace("Authorization", "Bearer " + token);
    }
    return Read(client->Get(path, headers));
  }

  Answer SendCode(const std::string& phone) {
    return Post("/api/auth/send_code", nlohmann::json{{"phone_number", phone}});
  }
  Answer Login(const std::string& phone, const std::string& code,
               const std::string& invitation = "") {
    return Post("/api/auth/login", nlohmann::json{{"phone_number", phone},
                                                  {"verification_code", code},
                                                  {"referral_code", invitation}});
  }
  // Empty when no code was sent. Callers ask right after SendCode, which relies on the server
  // making its callback before it answers.
  std::string CodeFor(const std::string& phone) {
    std::lock_guard lock(caughtMutex);
    auto found = codes.find(phone);
    return found == codes.end() ? "" : found->second;
  }
  // Returns a copy, so callers can walk through it without holding the lock.
  std::vector<std::string> ServerLines() {
    std::lock_guard lock(caughtMutex);
    return serverLines;
  }
  // Lines of the server's own log that contain `fragment`.
  size_t ServerLogCount(std::string_view fragment) {
    size_t count = 0;
    for (const std::string& line : ServerLines()) {
      count += line.find(fragment) != std::string::npos ? 1 : 0;
    }
    return count;
  }

  // The whole sign-in of the app: send a code, log in with it (and an invitation when new).
  SignedIn SignIn(const std::string& phone, const std::string& invitation = "COMPANION1") {
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(SendCode(phone).body.value("success", false), true);
    const Answer login = Login(phone, CodeFor(phone), invitation);
    // The default of -1 makes a missing field fail as well. A second new phone in the same test
    // needs another invitation, as COMPANION1 is used by then.
    EXPECT_EQ(login.body.value("invitation_used", -1), 0) << login.body.dump();
    // The next code for this phone may be sent at once.
    clock->Advance(std::chrono::minutes(1));
    return {login.body.value("user_id", int64_t{0}), login.body.value("access_token", "")};
  }

  std::filesystem::path folder;
  // Runs each time options are built; setting it does not affect a server already running.
  std::function<void(DevServerOptions&)> configure;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::shared_ptr<platform::CaptureLogSink> log = std::make_shared<platform::CaptureLogSink>();
  std::unique_ptr<DevServer> server;
  std::unique_ptr<httplib::Client> client;

 private:
  static Answer Read(const httplib::Result& result) {
    if (!result) {
      ADD_FAILURE() << "request failed: " << httplib::to_string(result.error());
      return {};
    }
    return {result->status, nlohmann::json::parse(result->body, nullptr, false)};
  }

  // Guards codes and serverLines, which server threads write and the test reads.
  std::mutex caughtMutex;
  std::map<std::string, std::string> codes;
  std::vector<std::string> serverLines;
};

}  // namespace devserver::testing
