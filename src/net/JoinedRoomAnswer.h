#pragma once

#include <string>
#include <string_view>

namespace app {

// How the answer of POST /api/user/joined_room reads. Only a `code` of 500 means that the agent
// could not join; an unreadable answer is warned about and then taken as success.
struct JoinedRoomAnswer {
  enum class Kind { Success, AgentFailed, Unreadable };

  Kind kind = Kind::Success;
  // AgentFailed: the answer's `message`, or "未知错误" without a string there. Unreadable: why.
  std::string message;

  // `code` converts when it is a JSON integer or a string of decimal digits, in the 32-bit range;
  // absent or null it means success. Never throws, whatever the text.
  static JoinedRoomAnswer FromBody(std::string_view body);
};

}  // namespace app
