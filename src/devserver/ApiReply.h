#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "devserver/IsoTime.h"

namespace devserver {

struct ApiReply {
  int status = 200;
  nlohmann::json body = nlohmann::json::object();
  // Run on the listener thread once the answer has been written to the connection.
  std::function<void()> afterAnswer;

  static ApiReply Ok(nlohmann::json body) { return ApiReply{200, std::move(body), {}}; }
  // The body most endpoints answer with; each adds its own members to it.
  static nlohmann::json StampedBody(int64_t now, bool success, std::string message) {
    return {{"success", success},
            {"message", std::move(message)},
            {"timestamp", IsoTime::FromMilliseconds(now)}};
  }
  // A refusal by HTTP status. The body carries both `success` and `code` so that every answer
  // record of the app reads it as a failure.
  static ApiReply Refusal(int status, std::string message) {
    return ApiReply{
        status, {{"success", false}, {"code", status}, {"message", std::move(message)}}, {}};
  }
};

}  // namespace devserver
