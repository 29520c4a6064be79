#pragma once

#include <functional>
#include <string>

namespace app {

// What the HTTP layer needs from the signed-in session, handed to it by the application
// manager when it wakes: where the current token comes from, what an unauthorised answer
// does, and how a message reaches the user. An absent hook means nobody answers for it.
struct NetworkSessionHooks {
  std::function<std::string()> currentToken;
  std::function<void()> onUnauthorized;
  std::function<void(const std::string&)> showMessage;
};

}  // namespace app
