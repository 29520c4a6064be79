#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace devserver {

struct ApiReply {
  int status = 200;
  nlohmann::json body = nlohmann::json::object();

  static ApiReply Ok(nlohmann::json body) { return ApiReply{200, std::move(body)}; }
  // A refusal by HTTP status. The body carries both `success` and `code` so that every answer
  // record of the app reads it as a failure.
  static ApiReply Refusal(int status, std::string message) {
    return ApiReply{status,
                    {{"success", false}, {"code", status}, {"message", std::move(message)}}};
  }
};

}  // namespace devserver
