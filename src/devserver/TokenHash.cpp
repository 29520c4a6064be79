/*
 * Hashes a token with OpenSSL's one-shot digest and spells the result in hex, so 32 bytes become
 * 64 characters.
 */
#include "devserver/TokenHash.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace devserver {

std::string TokenHash::Of(std::string_view token) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(token.data(), token.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  // The high four bits go first: byte 0xA7 becomes "a7".
  for (unsigned int i = 0; i < size; ++i) {
    text.push_back(kHex[digest[i] >> 4]);
    text.push_back(kHex[digest[i] & 0x0F]);
  }
  return text;
}

}  // namespace devserver
