#pragma once

#include "devserver/ApiReply.h"
#include "devserver/ApiRequest.h"
#include "devserver/RouteTable.h"
#include "devserver/ServerContext.h"

namespace devserver {

// What a signed-in user sends and reads besides the profile: feedback and the chat history.
class UserEndpoints {
 public:
  explicit UserEndpoints(const ServerContext& context) : context(context) {}

  void Register(RouteTable& routes);

 private:
  ApiReply Feedback(const ApiRequest& request);
  ApiReply RecentMessages(const ApiRequest& request);

  ServerContext context;
};

}  // namespace devserver
