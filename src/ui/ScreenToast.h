#pragma once

#include <string>

namespace app {

// The screens' toasts: every one stays 3 seconds at the bottom.
class ScreenToast {
 public:
  // Signed in, but the credentials could not be stored (a full disk): the next start will ask
  // to sign in again.
  static constexpr const char* kCredentialsNotSaved = "登录信息保存失败，请检查存储空间";

  static void Show(const std::string& message);
};

}  // namespace app
