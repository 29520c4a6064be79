#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "devserver/AuthEndpoints.h"
#include "devserver/Database.h"
#include "devserver/DevServerOptions.h"
#include "devserver/HttpFrontend.h"
#include "devserver/ProfileEndpoints.h"
#include "devserver/RoomEndpoints.h"
#include "devserver/RouteTable.h"
#include "devserver/ServerContext.h"
#include "devserver/ServerLog.h"
#include "devserver/StoredMessage.h"
#include "devserver/UserEndpoints.h"

namespace devserver {

// The local backend: the app's endpoints over HTTP on loopback, kept in a SQLite file. Runs
// its own listener threads; every public operation is thread-safe.
class DevServer {
 public:
  // Opens the database and the log file and seeds the invitation codes. Throws
  // std::runtime_error when either cannot be opened.
  explicit DevServer(DevServerOptions options);
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Listens on 127.0.0.1; port 0 picks a free one. Returns false when the port cannot be
  // bound. Starting a running server does nothing.
  bool Start(int port = 0);
  void Stop();
  // The bound port while running, else 0.
  int Port() const;
  bool IsRunning() const;

  // Where further endpoint groups add their routes; they share the context.
  RouteTable& Routes() { return routes; }
  const ServerContext& Context() const { return context; }

  // Stores a line of the user's conversation; `createdAt` defaults to the clock's now.
  // Throws when the user does not exist.
  StoredMessage AddMessage(int64_t userId, std::string content, bool isUser,
                           std::optional<int64_t> createdAt = std::nullopt);
  // The user has held the onboarding conversation: the profile says `onboarding` 1 from now on.
  void CompleteOnboarding(int64_t userId);

 private:
  std::optional<int64_t> Authenticate(std::string_view token) const;
  void LogInvitationCodes();

  DevServerOptions options;
  std::shared_ptr<const Clock> clock;
  ServerLog log;
  std::unique_ptr<Database> database;
  ServerContext context;
  RouteTable routes;
  AuthEndpoints auth;
  ProfileEndpoints profile;
  UserEndpoints user;
  RoomEndpoints room;
  HttpFrontend frontend;
  mutable std::mutex lifecycle;
};

}  // namespace devserver
