#include "net/LoggedBody.h"

#include "net/SecretMask.h"

namespace app {

namespace {

// A cut never splits a UTF-8 sequence.
size_t CharacterBoundary(std::string_view text, size_t at) {
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80) {
    --at;
  }
  return at;
}

}  // namespace

std::string LoggedBody::Of(std::string_view body) {
  // A long answer with nothing to mask (a history) is cut without being copied whole.
  if (body.size() > kMaxBytes && !SecretMask::MayHoldSecrets(body)) {
    return std::string(body.substr(0, CharacterBoundary(body, kMaxBytes))) + "…(已截断，共 " +
           std::to_string(body.size()) + " 字节)";
  }
  std::string masked = SecretMask::Apply(body);
  if (masked.size() <= kMaxBytes) {
    return masked;
  }
  masked.resize(CharacterBoundary(masked, kMaxBytes));
  return masked + "…(已截断，共 " + std::to_string(body.size()) + " 字节)";
}

std::string LoggedBody::OfSuccess(std::string_view body) {
  if (body.empty() || LooksLikeJson(body)) {
    return Of(body);
  }
  return "<" + std::to_string(body.size()) + " 字节，不是 JSON，内容未记录>";
}

bool LoggedBody::LooksLikeJson(std::string_view body) {
  const size_t first = body.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && (body[first] == '{' || body[first] == '[');
}

}  // namespace app
