/*
 * Finds the route for a request, does the checks the route asks for, and calls its handler,
 * turning exceptions from any of these checks or the handler into a 500 answer.
 */
#include "devserver/RouteTable.h"

#include <exception>
#include <mutex>
#include <optional>

namespace devserver {

void RouteTable::Add(Route route) {
  std::unique_lock lock(mutex);
  routes.push_back(std::move(route));
}

ApiReply RouteTable::Dispatch(ApiRequest& request) const {
  // A copy, so that no lock is held while the handler runs and takes the database's.
  std::optional<Route> match;
  bool pathKnown = false;
  {
    std::shared_lock lock(mutex);
    for (const Route& route : routes) {
      if (route.path == request.path) {
        // The search goes on after a path match, since GET and POST may have separate entries. Of
        // two equal entries, the one added first wins.
        pathKnown = true;
        if (route.method == request.method) {
          match = route;
          break;
        }
      }
    }
  }
  if (!match) {
    return pathKnown ? ApiReply::Refusal(405, "请求方法不支持")
                     : ApiReply::Refusal(404, "接口不存在");
  }
  try {
    // The token check precedes the body, so an unauthenticated caller gets 401 whatever it sent.
    if (match->access == Route::Access::Token) {
      const auto user = authenticate(request.bearerToken);
      if (!user) {
        return ApiReply::Refusal(401, "未授权,请重新登录");
      }
      request.userId = *user;
    }
    if (match->body == Route::Body::Json) {
      // With exceptions off, malformed text gives a discarded value, which is no object and so
      // gets the 400 too.
      request.json = nlohmann::json::parse(request.body, nullptr, false);
      if (!request.json.is_object()) {
        return ApiReply::Refusal(400, "请求体不是有效的JSON对象");
      }
    }
    return match->handler(request);
  } catch (const std::exception& error) {
    log.Error("devserver: {0} {1} failed: {2}", request.method, request.path, error.what());
    return ApiReply::Refusal(500, "服务器内部错误");
  }
}

}  // namespace devserver
