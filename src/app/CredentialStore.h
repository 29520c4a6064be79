#pragma once

#include <string>

namespace platform {
class PreferenceStore;
class SecretStore;
}  // namespace platform

namespace app {

// The two persisted credentials: `user_id` in the preference store, the access token in the
// secret store, with a copy of it in memory because the HTTP layer asks before every request.
class CredentialStore {
 public:
  static constexpr const char* kUserIdKey = "user_id";
  static constexpr const char* kAccessTokenKey = "access_token";

  // Both stores must outlive this one; without a secret store the token lives for this run only.
  CredentialStore(platform::PreferenceStore& preferences, platform::SecretStore* secrets);
  ~CredentialStore();
  CredentialStore(const CredentialStore&) = delete;
  CredentialStore& operator=(const CredentialStore&) = delete;

  int UserId() const;
  void SetUserId(int userId);
  void DeleteUserId();

  const std::string& Token() const { return token; }
  void SetToken(const std::string& value);
  void DeleteToken();

  // Writes the preferences to disk and hands the token to the secret store.
  void Save();
  // Waits until the secret store has written what it was given (tests, shutdown).
  void Flush();

 private:
  platform::PreferenceStore& preferences;
  platform::SecretStore* secrets;
  std::string token;
  bool tokenDirty = false;
};

}  // namespace app
