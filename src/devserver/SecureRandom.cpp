/*
 * Turns random bytes into decimal or hexadecimal text; both forms draw through Fill, which throws
 * if the source fails, so no caller gets unfilled bytes.
 */
#include "devserver/SecureRandom.h"

#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace devserver {

namespace {

void Fill(unsigned char* data, size_t size) {
  if (RAND_bytes(data, static_cast<int>(size)) != 1) {
    throw std::runtime_error("random source failed");
  }
}

}  // namespace

std::string SecureRandom::Digits(size_t count) {
  std::string digits;
  digits.reserve(count);
  // Counts digits, not draws, as a rejected byte adds none: 173 gives '3', 252 is drawn again.
  while (digits.size() < count) {
    unsigned char byte = 0;
    Fill(&byte, 1);
    // 250 is the largest multiple of 10 below 256: rejecting the rest keeps digits uniform.
    if (byte < 250) {
      digits.push_back(static_cast<char>('0' + byte % 10));
    }
  }
  return digits;
}

std::string SecureRandom::Hex(size_t byteCount) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::vector<unsigned char> bytes(byteCount);
  Fill(bytes.data(), bytes.size());
  std::string text;
  text.reserve(byteCount * 2);
  for (unsigned char b : bytes) {
    // High half first, so the byte 0x3f reads "3f".
    text.push_back(kHex[b >> 4]);
    text.push_back(kHex[b & 0x0F]);
  }
  return text;
}

}  // namespace devserver
