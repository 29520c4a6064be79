#include "app/CredentialStore.h"

#include <chrono>

#include "platform/log/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SecretStore.h"

namespace app {

namespace {

constexpr std::chrono::milliseconds kFlushLimit{5000};

}  // namespace

CredentialStore::CredentialStore(platform::PreferenceStore& prefs,
                                 platform::SecretStore* secretStore)
    : preferences(prefs), secrets(secretStore) {
  if (secrets) {
    token = secrets->Load(kAccessTokenKey).value_or("");
  }
  // A token from an older preference file moves to the secret store and out of the clear.
  if (preferences.HasKey(kAccessTokenKey)) {
    const std::string legacy = preferences.GetString(kAccessTokenKey);
    if (token.empty() && !legacy.empty()) {
      token = legacy;
      tokenDirty = true;
    }
    preferences.DeleteKey(kAccessTokenKey);
    Save();
  }
}

CredentialStore::~CredentialStore() {
  Flush();
}

int CredentialStore::UserId() const {
  return preferences.GetInt(kUserIdKey);
}

void CredentialStore::SetUserId(int userId) {
  preferences.SetInt(kUserIdKey, userId);
}

void CredentialStore::DeleteUserId() {
  preferences.DeleteKey(kUserIdKey);
}

void CredentialStore::SetToken(const std::string& value) {
  token = value;
  tokenDirty = true;
}

void CredentialStore::DeleteToken() {
  token.clear();
  tokenDirty = true;
}

void CredentialStore::Save() {
  if (tokenDirty && secrets) {
    if (token.empty()) {
      secrets->Erase(kAccessTokenKey);
    } else {
      secrets->Store(kAccessTokenKey, token);
    }
  }
  tokenDirty = false;
  preferences.Save();
}

void CredentialStore::Flush() {
  if (secrets && !secrets->Flush(kFlushLimit)) {
    platform::Log::Warning("凭据尚未写入安全存储");
  }
}

}  // namespace app
