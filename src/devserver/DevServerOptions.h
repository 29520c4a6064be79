#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devserver/AgentRequest.h"
#include "devserver/AgentSettings.h"
#include "devserver/Clock.h"
#include "devserver/ConnectionLimits.h"
#include "platform/rtc/RoomToken.h"

namespace devserver {

struct DevServerOptions {
  // The SQLite file; created with its tables when missing. It and SQLite's side files are made
  // owner-only; the folder must exist and keeps its mode.
  std::filesystem::path databasePath;
  // Seeded into the database at start; codes already there keep their used state.
  std::vector<std::string> invitationCodes = DefaultInvitationCodes();
  std::chrono::milliseconds codeLifetime = std::chrono::minutes(5);
  // At most one code per phone number within this interval.
  std::chrono::milliseconds codeInterval = std::chrono::seconds(60);
  // After this many wrong codes a sent code is spent: the next try, right or wrong, is refused.
  int codeTries = 5;
  std::chrono::milliseconds tokenLifetime = std::chrono::hours(24 * 30);

  // The communication service's application id that room parameters name.
  std::string roomAppId = "companion-local";
  // Signs and checks room tokens; the room server of this process holds the same by default.
  std::string roomKey = platform::RoomToken::ProcessKey();
  // Room tokens expire this long after they are signed, by the wall clock whatever `clock` is:
  // the room server that checks them reads the wall clock too.
  std::chrono::seconds roomTokenLifetime = std::chrono::hours(1);
  // Sends the agent into a room once the app reports it joined; true when the agent joined.
  // Called on a listener thread. Unset: no agent joins, and the app is told so.
  std::function<bool(const AgentRequest& request)> sendAgent;
  // Told once the answer to a user's history request has been written to the connection, so
  // that a greeting sent after it cannot be wiped by the app's load. Called on a listener thread.
  std::function<void(int64_t userId)> onHistoryAnswered;
  // Read by the agents the embedder runs (RoomAgents).
  AgentSettings agent;

  // Null means the system clock. An app that embeds the server passes a FunctionClock that reads
  // the app's own time.
  std::shared_ptr<const Clock> clock;
  // Stands in for sending the SMS. Called on a listener thread after the code is stored, besides
  // the line "SMS code for <phone>: <code>" in the server's own log. The phone number is as the
  // request gave it: print it through platform::ControlEscape with its backslashes doubled.
  std::function<void(const std::string& phoneNumber, const std::string& code)> onSmsCode;

  // The server's own log, which alone receives the lines that carry an SMS code; every other
  // line also goes to the process log. Each line is whole, time-stamped and free of control
  // characters. The callback runs on the server's threads.
  std::function<void(const std::string& line)> log;
  // Lines appended here as well (created owner-only) when set.
  std::filesystem::path logFile;

  ConnectionLimits connections;

  static std::vector<std::string> DefaultInvitationCodes();
};

}  // namespace devserver
