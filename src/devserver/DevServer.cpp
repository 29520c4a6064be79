/*
 * Wires the local backend together and drives its lifetime: the constructor opens the log and
 * database, seeds the invitation codes and fills the route table, and Start then opens the port.
 * Requests pass from the frontend to the route table, which is given Authenticate to turn a token
 * into a user id. Start, Stop and Port share the lifecycle lock, while database work goes through
 * a Transaction of its own.
 */
#include "devserver/DevServer.h"

#include <algorithm>

#include "devserver/AccessTokens.h"
#include "devserver/InvitationTable.h"
#include "devserver/MessageTable.h"
#include "devserver/SystemClock.h"
#include "devserver/Transaction.h"
#include "devserver/UserTable.h"
#include "platform/text/Uuid.h"

namespace devserver {

namespace {

constexpr const char* kHost = "127.0.0.1";

std::shared_ptr<const Clock> ClockOf(const DevServerOptions& options) {
  if (options.clock) {
    return options.clock;
  }
  return std::make_shared<SystemClock>();
}

ConnectionLimits LimitsOf(const DevServerOptions& options) {
  ConnectionLimits limits = options.connections;
  // A configured cap of 0 becomes 1, so one connection can still be served.
  limits.maxConnections = std::max<size_t>(limits.maxConnections, 1);
  return limits;
}

}  // namespace

// Members are built in header order, so the later ones read the options member, givenOptions
// having been moved from. The frontend follows the routes its callback uses and is destroyed
// before them.
DevServer::DevServer(DevServerOptions givenOptions)
    : options(std::move(givenOptions)),
      clock(ClockOf(options)),
      log(options, *clock),
      database(std::make_unique<Database>(options.databasePath)),
      context{*database, *clock, options, log},
      routes([this](std::string_view token) { return Authenticate(token); }, log),
      auth(context),
      profile(context),
      user(context),
      room(context),
      frontend([this](ApiRequest& request) { return routes.Dispatch(request); }, LimitsOf(options),
               log) {
  {
    Transaction tx(*database);
    for (const std::string& code : options.invitationCodes) {
      const std::string normalized = InvitationTable::Normalized(code);
      if (!normalized.empty()) {
        InvitationTable::Seed(tx, normalized);
      }
    }
    tx.Commit();
  }
  auth.Register(routes);
  profile.Register(routes);
  user.Register(routes);
  room.Register(routes);
}

DevServer::~DevServer() {
  Stop();
}

bool DevServer::Start(int port) {
  std::lock_guard lock(lifecycle);
  // A running server keeps its port: Start(8080) on one bound to 9000 returns true and stays on
  // 9000.
  if (frontend.Port() != 0) {
    return true;
  }
  if (!frontend.Start(kHost, port)) {
    return false;
  }
  log.Info("devserver: listening on http://{0}:{1}", kHost, frontend.Port());
  LogInvitationCodes();
  return true;
}

void DevServer::Stop() {
  std::lock_guard lock(lifecycle);
  if (frontend.Port() != 0) {
    frontend.Stop();
    log.Info("devserver: stopped");
  }
}

int DevServer::Port() const {
  std::lock_guard lock(lifecycle);
  return frontend.Port();
}

bool DevServer::IsRunning() const {
  return Port() != 0;
}

StoredMessage DevServer::AddMessage(int64_t userId, std::string content, bool isUser,
                                    std::optional<int64_t> createdAt) {
  // The id and default time are settled before the transaction takes the connection's lock.
  StoredMessage message{platform::Uuid::NewV4(),
                        userId,
                        std::move(content),
                        isUser,
                        createdAt.value_or(clock->NowMilliseconds()),
                        ""};
  Transaction tx(*database);
  MessageTable::Insert(tx, message);
  tx.Commit();
  return message;
}

void DevServer::CompleteOnboarding(int64_t userId) {
  Transaction tx(*database);
  UserTable::CompleteOnboarding(tx, userId, clock->NowMilliseconds());
  tx.Commit();
}

std::optional<int64_t> DevServer::Authenticate(std::string_view token) const {
  // This locks a plain mutex, so the calling thread must not already hold a Transaction.
  Transaction tx(*database);
  return AccessTokens::UserFor(tx, token, clock->NowMilliseconds());
}

void DevServer::LogInvitationCodes() {
  std::string listed;
  Transaction tx(*database);
  for (const auto& row : InvitationTable::All(tx)) {
    // Builds a line such as "COMPANION1 (used), COMPANION2".
    if (!listed.empty()) {
      listed += ", ";
    }
    listed += row.code;
    if (row.usedBy) {
      listed += " (used)";
    }
  }
  log.Info("devserver: invitation codes: {0}", listed.empty() ? "none" : listed);
}

}  // namespace devserver
