#pragma once

#include "devserver/ApiReply.h"
#include "devserver/ApiRequest.h"
#include "devserver/RouteTable.h"
#include "devserver/ServerContext.h"

namespace devserver {

// Signing in: the SMS code is sent (here: logged) and exchanged for an access token.
class AuthEndpoints {
 public:
  explicit AuthEndpoints(const ServerContext& context) : context(context) {}

  void Register(RouteTable& routes);

 private:
  ApiReply SendCode(const ApiRequest& request);
  ApiReply Login(const ApiRequest& request);

  ServerContext context;
};

}  // namespace devserver
