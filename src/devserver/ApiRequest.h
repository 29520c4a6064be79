#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace devserver {

// One request as the endpoints see it, independent of the HTTP library.
struct ApiRequest {
  std::string method;
  std::string path;
  std::multimap<std::string, std::string, std::less<>> query;  // decoded
  // From "Authorization: Bearer ...". Never logged.
  std::string bearerToken;
  std::string body;
  // Filled by the route table: the parsed body for routes that take JSON, and the token's user
  // for routes that require one.
  nlohmann::json json;
  int64_t userId = 0;

  std::optional<std::string> Query(std::string_view name) const {
    if (auto found = query.find(name); found != query.end()) {
      return found->second;
    }
    return std::nullopt;
  }
};

}  // namespace devserver
