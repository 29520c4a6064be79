#pragma once

#include <string>

namespace platform {
class PreferenceStore;
class SecretStore;
}  // namespace platform

namespace app {

// The two persisted credentials: `user_id` in the preference store, the access token in the
// secret store, with a copy of it in memory because the HTTP layer asks before every request.
// The secret holds the token together with the user id it was issued for: the preferences are
// written at once and the secret later, so after a crash the two may come from different
// sign-ins, and such a pair counts as no credentials. So does a stored token that cannot travel
// in a header. While a token is held, the log never writes it.
class CredentialStore {
 public:
  static constexpr const char* kUserIdKey = "user_id";
  static constexpr const char* kAccessTokenKey = "access_token";

  // Both stores must outlive this one; without a secret store the token lives for this run only.
  CredentialStore(platform::PreferenceStore& preferences, platform::SecretStore* secrets);
  ~CredentialStore();
  CredentialStore(const CredentialStore&) = delete;
  CredentialStore& operator=(const CredentialStore&) = delete;

  // Whether `token` can be sent as a bearer credential: no line breaks or other bytes a header
  // cannot carry, and short enough for a header (HttpHeaderRules).
  static bool CanTravel(const std::string& token);

  int UserId() const;
  void SetUserId(int userId);
  void DeleteUserId();

  const std::string& Token() const { return token; }
  void SetToken(const std::string& value);
  void DeleteToken();

  // Writes the preferences to disk and hands the token, with its user id, to the secret store.
  // A new token is waited for (up to a few seconds), so that a full disk is known at sign-in
  // rather than found at the next start. False, with the reason logged, when either write
  // failed: what the stores held before is kept, and the next Save tries again.
  bool Save();
  // Waits until the secret store has written what it was given (tests, shutdown).
  void Flush();

 private:
  void Load();
  void Forget(const char* why);
  void Hold(const std::string& value);

  platform::PreferenceStore& preferences;
  platform::SecretStore* secrets;
  std::string token;
  // What the secret store holds now (or has been asked to hold).
  std::string storedToken;
  int storedUserId = 0;
};

}  // namespace app
