#pragma once

#include "devserver/ApiReply.h"
#include "devserver/ApiRequest.h"
#include "devserver/RouteTable.h"
#include "devserver/ServerContext.h"

namespace devserver {

// The voice session's two calls: room parameters with a signed room token, and the report that
// the app joined its room, which sends the agent in.
class RoomEndpoints {
 public:
  explicit RoomEndpoints(const ServerContext& context) : context(context) {}

  void Register(RouteTable& routes);

 private:
  ApiReply CreateConnection(const ApiRequest& request);
  ApiReply JoinedRoom(const ApiRequest& request);

  ServerContext context;
};

}  // namespace devserver
