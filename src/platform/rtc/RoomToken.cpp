/*
 * Builds and checks the signed text that admits a user to a room. Signing writes the claims as
 * compact JSON, encodes that as base64url and appends a hex HMAC taken over the encoded text, not
 * over the JSON. Decoding runs the same path backwards and gives nothing at the first malformed
 * step; verifying decodes first, then recomputes the HMAC over the text before the dot and
 * compares. Signer and verifier must use the same key, which the caller passes in.
 */
#include "platform/rtc/RoomToken.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace platform {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Three bytes become four characters; one or two left over become two or three, without padding.
// "M" (01001101) splits into 010011 and 010000, giving "TQ".
std::string Base64Url(std::string_view bytes) {
  std::string out;
  // The exact output length, rounded up: 1 byte gives 2 characters, 2 give 3, 3 give 4.
  out.reserve((bytes.size() * 4 + 2) / 3);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts stop a byte of 0x80 or more from being sign-extended where char is signed, which
    // would spoil the higher bits.
    const uint32_t n = (static_cast<uint8_t>(bytes[i]) << 16) |
                       (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                       static_cast<uint8_t>(bytes[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  if (i + 1 == bytes.size()) {
    const uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
  } else if (i + 2 == bytes.size()) {
    const uint32_t n =
        (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
  }
  return out;
}

std::optional<std::string> FromBase64Url(std::string_view text) {
  // No whole number of bytes encodes to this length: a lone last character carries only six bits.
  if (text.size() % 4 == 1) {
    return std::nullopt;
  }
  std::string out;
  uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    const auto value = kAlphabet.find(c);
    if (value == std::string_view::npos) {
      return std::nullopt;
    }
    // Old bits are not cleared but shift out of the top; only the low `bits` bits are still
    // unread.
    buffer = (buffer << 6) | static_cast<uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  // Leftover bits must be zero, or two texts would decode alike.
  if ((buffer & ((1u << bits) - 1)) != 0) {
    // "TR" leaves 0001 here and is refused, while "TQ" leaves 0000 and decodes to "M".
    return std::nullopt;
  }
  return out;
}

// SHA-256 gives 32 bytes, so the result has 64 lowercase characters, the shape Decode demands.
std::string HexHmac(std::string_view text, std::string_view key) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data(), &length);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

// A member of another kind counts as missing; a number is not turned into text.
std::optional<std::string> Text(const nlohmann::json& json, const char* name) {
  const auto it = json.find(name);
  if (it == json.end() || !it->is_string()) {
    return std::nullopt;
  }
  return it->get<std::string>();
}

}  // namespace

std::string RoomToken::Sign(const RoomTokenClaims& claims, std::string_view key) {
  // The ordered type keeps the members in the order they are added; the plain one would sort them
  // by name and so sign a different text.
  nlohmann::ordered_json json;
  json["app_id"] = claims.appId;
  json["room_id"] = claims.roomId;
  json["user_id"] = claims.userId;
  json["exp"] = claims.exp;
  // An id that is not UTF-8 must not stop the signing (a room id comes from a request body): its
  // bad bytes are signed as U+FFFD, so the token names another room and is refused at join.
  const std::string body =
      Base64Url(json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  return body + "." + HexHmac(body, key);
}

std::optional<RoomTokenClaims> RoomToken::Decode(std::string_view token) {
  const auto dot = token.find('.');
  if (dot == std::string_view::npos || token.find('.', dot + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  const auto signature = token.substr(dot + 1);
  // Verify relies on this fixed length when it compares.
  if (signature.size() != 64 ||
      signature.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
    return std::nullopt;
  }
  const auto decoded = FromBase64Url(token.substr(0, dot));
  if (!decoded) {
    return std::nullopt;
  }
  // With exceptions off, a parse error gives a discarded value, which is not an object and so
  // fails the next check.
  const auto json = nlohmann::json::parse(*decoded, nullptr, false);
  if (!json.is_object()) {
    return std::nullopt;
  }
  auto appId = Text(json, "app_id");
  auto roomId = Text(json, "room_id");
  auto userId = Text(json, "user_id");
  const auto exp = json.find("exp");
  // An expiry written as 1.5 or as a string is refused. Whether the time has passed is left to the
  // caller.
  if (!appId || !roomId || !userId || exp == json.end() || !exp->is_number_integer()) {
    return std::nullopt;
  }
  return RoomTokenClaims{std::move(*appId), std::move(*roomId), std::move(*userId),
                         exp->get<int64_t>()};
}

std::optional<RoomTokenClaims> RoomToken::Verify(std::string_view token, std::string_view key) {
  auto claims = Decode(token);
  if (!claims) {
    return std::nullopt;
  }
  const auto dot = token.find('.');
  const std::string expected = HexHmac(token.substr(0, dot), key);
  const auto given = token.substr(dot + 1);
  // Takes the same time wherever the first difference lies, so timing does not tell how much of a
  // signature matched. Both sides hold 64 characters here, since Decode has checked the given one.
  if (CRYPTO_memcmp(expected.data(), given.data(), expected.size()) != 0) {
    return std::nullopt;
  }
  return claims;
}

// The key is made on the first call and then kept, so a later change of the environment has no
// effect. An empty variable counts as unset. If the random bytes fail, the exception leaves the
// key unmade and the next call tries again.
const std::string& RoomToken::ProcessKey() {
  static const std::string key = [] {
    if (const char* secret = std::getenv("COMPANION_ROOM_SECRET"); secret != nullptr && *secret) {
      return std::string(secret);
    }
    std::string random(32, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(random.data()),
                   static_cast<int>(random.size())) != 1) {
      throw std::runtime_error("no random bytes for the room key");
    }
    return random;
  }();
  return key;
}

}  // namespace platform
