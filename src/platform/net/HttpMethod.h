/*
 * Lists the request methods and gives the upper-case name each has on the wire.
 */
#pragma once

#include <string_view>

namespace platform {

enum class HttpMethod { Get, Post, Put, Delete };

inline std::string_view HttpMethodName(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get:
      return "GET";
    case HttpMethod::Post:
      return "POST";
    case HttpMethod::Put:
      return "PUT";
    case HttpMethod::Delete:
      return "DELETE";
  }
  // Reached only by a value outside the enumerators.
  return "GET";
}

}  // namespace platform
