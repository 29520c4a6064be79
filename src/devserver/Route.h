#pragma once

#include <functional>
#include <string>

#include "devserver/ApiReply.h"
#include "devserver/ApiRequest.h"

namespace devserver {

struct Route {
  enum class Access {
    Public,
    // A valid bearer token is needed; its user reaches the handler as ApiRequest::userId.
    Token,
  };
  enum class Body {
    None,
    // The body must be a JSON object; it reaches the handler as ApiRequest::json.
    Json,
  };

  std::string method;
  std::string path;
  Access access = Access::Public;
  Body body = Body::None;
  std::function<ApiReply(ApiRequest&)> handler;
};

}  // namespace devserver
