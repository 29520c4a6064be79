#pragma once

#include <string>
#include <string_view>

namespace devserver {

// Only hashes of access tokens are stored, so a copy of the database opens no session.
class TokenHash {
 public:
  // SHA-256 as lowercase hexadecimal.
  static std::string Of(std::string_view token);
};

}  // namespace devserver
