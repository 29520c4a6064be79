#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <shared_mutex>
#include <string_view>
#include <vector>

#include "devserver/Route.h"
#include "devserver/ServerLog.h"

namespace devserver {

// Every endpoint is one entry here; endpoint groups add theirs, and the table does what all of
// them share: method and path matching, the bearer check and reading the JSON body.
class RouteTable {
 public:
  using Authenticator = std::function<std::optional<int64_t>(std::string_view token)>;

  RouteTable(Authenticator authenticate, ServerLog& log)
      : authenticate(std::move(authenticate)), log(log) {}

  void Add(Route route);
  // Thread-safe; a handler that throws answers 500.
  ApiReply Dispatch(ApiRequest& request) const;

 private:
  Authenticator authenticate;
  ServerLog& log;
  mutable std::shared_mutex mutex;
  std::vector<Route> routes;
};

}  // namespace devserver
