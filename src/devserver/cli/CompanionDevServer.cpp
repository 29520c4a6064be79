// companion-devserver: the local backend on its own, for people and end-to-end tests.
//
//   companion-devserver [--port N] [--room-port N] [--db FILE] [--invitation-codes A,B,C]
//                       [--think-ms N] [--agent-video pattern] [--agent-chat-url URL ...]
//
// The agent's model servers come from COMPANION_AGENT_* of the environment, then from the
// --agent-* flags (ModelConfiguration lists them).
//
// Standard output carries one line per event, flushed at once so a reader on a pipe sees it:
//   "Listening on http://127.0.0.1:<port>"
//   "Invitation codes: <code>, <code>, ..."
//   "SMS code for <phone>: <code>"
// The server's own log, the SMS code lines included, goes to standard error. SIGINT or SIGTERM
// stops the server.

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devserver/DevServer.h"
#include "devserver/agent/ModelConfiguration.h"
#include "devserver/agent/RoomAgents.h"
#include "platform/log/ControlEscape.h"
#include "platform/log/Logger.h"
#include "platform/rtc/RoomServer.h"

namespace {

struct Arguments {
  int port = 8080;
  int roomPort = 8081;
  std::string database = "companion-devserver.db";
  std::vector<std::string> invitationCodes = devserver::DevServerOptions::DefaultInvitationCodes();
  std::chrono::milliseconds thinkTime = devserver::AgentSettings{}.thinkTime;
  bool agentVideoPattern = false;
  std::vector<std::pair<std::string, std::string>> agentFlags;
};

void PrintUsage() {
  std::cerr << "usage: companion-devserver [--port N] [--room-port N] [--db FILE]\n"
               "                           [--invitation-codes A,B,C] [--think-ms N]\n"
               "                           [--agent-video pattern]\n"
               "  --port N                 port on 127.0.0.1 (default 8080, 0 picks a free one)\n"
               "  --room-port N            the room service's port (default 8081, 0: a free one)\n"
               "  --db FILE                SQLite database file (default companion-devserver.db)\n"
               "  --invitation-codes LIST  comma-separated codes to seed (default COMPANION1..5)\n"
               "  --think-ms N             the agent's pause before it answers (default 300)\n"
               "  --agent-video pattern    the agent publishes moving colour bars as its video\n"
            << devserver::ModelConfiguration::Usage();
}

std::vector<std::string> SplitCommas(std::string_view text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    if (comma > start) {
      parts.emplace_back(text.substr(start, comma - start));
    }
    start = comma + 1;
  }
  return parts;
}

bool Parse(int argc, char** argv, Arguments& out) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (name == "--help" || name == "-h" || i + 1 >= argc) {
      return false;
    }
    const std::string value = argv[++i];
    if (name == "--port" || name == "--room-port") {
      char* end = nullptr;
      const long port = std::strtol(value.c_str(), &end, 10);
      if (end == value.c_str() || *end != '\0' || port < 0 || port > 65535) {
        return false;
      }
      (name == "--port" ? out.port : out.roomPort) = static_cast<int>(port);
    } else if (name == "--think-ms") {
      char* end = nullptr;
      const long millis = std::strtol(value.c_str(), &end, 10);
      if (end == value.c_str() || *end != '\0' || millis < 0 || millis > 600'000) {
        return false;
      }
      out.thinkTime = std::chrono::milliseconds(millis);
    } else if (name == "--db") {
      out.database = value;
    } else if (name == "--invitation-codes") {
      out.invitationCodes = SplitCommas(value);
    } else if (name == "--agent-video" && value == "pattern") {
      out.agentVideoPattern = true;
    } else if (devserver::AgentSettings::Models check;
               devserver::ModelConfiguration::TakeFlag(name, value, check) == "") {
      out.agentFlags.emplace_back(name, value);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!Parse(argc, argv, arguments)) {
    PrintUsage();
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  // Blocked before any listener thread exists, so only sigwait below receives them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  devserver::DevServerOptions options;
  options.databasePath = arguments.database;
  options.invitationCodes = arguments.invitationCodes;
  options.onSmsCode = [](const std::string& phone, const std::string& code) {
    std::printf(
        "SMS code for %s: %s\n",
        platform::ControlEscape::Apply(phone, platform::ControlEscape::Backslash::Doubled).c_str(),
        code.c_str());
  };
  options.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  // The server's own log already carries every line; the process log would repeat them.
  platform::Logger::Instance().SetStderrEnabled(false);

  try {
    // Rooms first: the backend sends its agents there.
    platform::rtc::RoomServer rooms({options.roomKey, options.roomAppId, {}, {}});
    if (!rooms.Start(static_cast<uint16_t>(arguments.roomPort))) {
      std::cerr << "companion-devserver: cannot listen on port " << arguments.roomPort << "\n";
      return 1;
    }
    // The agents work on the server's store, so they are made after it and go before it; the
    // server calls them only once it has started, and it starts once they exist.
    devserver::RoomAgents* agents = nullptr;
    options.agent.thinkTime = arguments.thinkTime;
    for (const std::string& problem :
         devserver::ModelConfiguration::FromProcessEnvironment(options.agent.models)) {
      std::cerr << "companion-devserver: " << problem << "\n";
    }
    for (const auto& [name, value] : arguments.agentFlags) {
      devserver::ModelConfiguration::TakeFlag(name, value, options.agent.models);
    }
    if (const char* bundle = std::getenv("COMPANION_CA_BUNDLE"); bundle != nullptr) {
      options.agent.models.caBundlePath = bundle;
    }
    options.sendAgent = [&agents](const devserver::AgentRequest& request) {
      return agents->Send(request);
    };
    options.onHistoryAnswered = [&agents](int64_t userId) { agents->HistoryAnswered(userId); };
    devserver::DevServer server(std::move(options));
    devserver::RoomAgents roomAgents(rooms.Url(), server);
    roomAgents.PublishTestPattern(arguments.agentVideoPattern);
    agents = &roomAgents;
    if (!server.Start(arguments.port)) {
      std::cerr << "companion-devserver: cannot listen on port " << arguments.port << "\n";
      return 1;
    }
    std::printf("Listening on http://127.0.0.1:%d\n", server.Port());
    std::printf("Room service on %s\n", rooms.Url().c_str());
    std::string codes;
    for (const std::string& code : arguments.invitationCodes) {
      codes += (codes.empty() ? "" : ", ") + code;
    }
    std::printf("Invitation codes: %s\n", codes.c_str());

    int received = 0;
    sigwait(&stopSignals, &received);
    server.Stop();
  } catch (const std::exception& error) {
    std::cerr << "companion-devserver: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
