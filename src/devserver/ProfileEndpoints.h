#pragma once

#include "devserver/ApiReply.h"
#include "devserver/ApiRequest.h"
#include "devserver/RouteTable.h"
#include "devserver/ServerContext.h"

namespace devserver {

// The signed-in user's profile: reading it, and completing it with nickname and age.
class ProfileEndpoints {
 public:
  explicit ProfileEndpoints(const ServerContext& context) : context(context) {}

  void Register(RouteTable& routes);

 private:
  ApiReply Profile(const ApiRequest& request);
  ApiReply CompleteRegister(const ApiRequest& request);

  ServerContext context;
};

}  // namespace devserver
