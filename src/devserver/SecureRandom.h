#pragma once

#include <cstddef>
#include <string>

namespace devserver {

// Codes and tokens come from the operating system's CSPRNG (through OpenSSL).
class SecureRandom {
 public:
  // `count` decimal digits, each uniform over 0-9.
  static std::string Digits(size_t count);
  // `byteCount` random bytes as lowercase hexadecimal.
  static std::string Hex(size_t byteCount);
};

}  // namespace devserver
