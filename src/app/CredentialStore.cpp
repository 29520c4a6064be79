#include "app/CredentialStore.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/log/Log.h"
#include "platform/log/Logger.h"
#include "platform/net/HttpHeaderRules.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SecretStore.h"

namespace app {

namespace {

constexpr std::chrono::milliseconds kFlushLimit{5000};

struct StoredPair {
  std::string token;
  // Absent for a token stored by an older version, which kept the token alone.
  std::optional<int> userId;
};

StoredPair Decode(const std::string& stored) {
  const auto json = nlohmann::json::parse(stored, nullptr, false);
  if (json.is_object() && json.contains("access_token") && json["access_token"].is_string() &&
      json.contains("user_id") && json["user_id"].is_number_integer()) {
    return {json["access_token"].get<std::string>(), json["user_id"].get<int>()};
  }
  return {stored, std::nullopt};
}

std::string Encode(const std::string& token, int userId) {
  return nlohmann::json{{"user_id", userId}, {"access_token", token}}.dump();
}

}  // namespace

CredentialStore::CredentialStore(platform::PreferenceStore& prefs,
                                 platform::SecretStore* secretStore)
    : preferences(prefs), secrets(secretStore) {
  Load();
}

CredentialStore::~CredentialStore() {
  Flush();
  Hold("");
}

bool CredentialStore::CanTravel(const std::string& value) {
  return !platform::HttpHeaderRules::Problem("Authorization", "Bearer " + value).has_value();
}

void CredentialStore::Load() {
  // A token that cannot travel is never held: it would only lock the user out, and it would cost
  // memory to keep out of the log.
  bool unusable = false;
  if (secrets) {
    if (const auto stored = secrets->Load(kAccessTokenKey)) {
      const StoredPair pair = Decode(*stored);
      storedToken = pair.token;
      storedUserId = pair.userId.value_or(UserId());
      if (!CanTravel(pair.token)) {
        unusable = true;
      } else {
        Hold(pair.token);
        if (pair.userId && *pair.userId != UserId()) {
          Forget("保存的用户和令牌不属于同一次登录，按未登录处理");
          return;
        }
      }
    }
  }
  // A token from an older preference file moves to the secret store and out of the clear.
  if (preferences.HasKey(kAccessTokenKey)) {
    const std::string legacy = preferences.GetString(kAccessTokenKey);
    if (token.empty() && !legacy.empty()) {
      if (CanTravel(legacy)) {
        Hold(legacy);
      } else {
        unusable = true;
      }
    }
    preferences.DeleteKey(kAccessTokenKey);
    Save();
  }
  if (unusable && token.empty()) {
    Forget("保存的令牌无法放进请求头，按未登录处理");
  } else if (secrets && token.empty() && preferences.HasKey(kUserIdKey)) {
    // The id of a sign-in whose token never reached the secret store.
    Forget("保存的用户没有令牌，按未登录处理");
  }
}

void CredentialStore::Forget(const char* why) {
  platform::Log::Warning("{0}", why);
  Hold("");
  DeleteUserId();
  Save();
}

void CredentialStore::Hold(const std::string& value) {
  if (value == token) {
    return;
  }
  platform::Logger& log = platform::Logger::Instance();
  log.RemoveSecret(token);
  token = value;
  log.AddSecret(token);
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
  Hold(value);
}

void CredentialStore::DeleteToken() {
  Hold("");
}

bool CredentialStore::Save() {
  // The preferences first: a crash before the secret is written leaves a pair that does not
  // match, which the next start treats as signed out.
  const bool preferencesSaved = preferences.Save();
  if (!secrets || (token == storedToken && UserId() == storedUserId)) {
    return preferencesSaved;
  }
  if (token.empty()) {
    secrets->Erase(kAccessTokenKey);
    preferences.RemoveStaleTemporaries();
  } else {
    (void)secrets->TakeWriteError();  // an older failure is not this save's
    secrets->Store(kAccessTokenKey, Encode(token, UserId()));
    if (!secrets->Flush(kFlushLimit)) {
      platform::Log::Warning("凭据尚未写入安全存储");
    } else if (const auto failure = secrets->TakeWriteError()) {
      platform::Log::Error("令牌未能保存: {0}", *failure);
      return false;
    }
  }
  storedToken = token;
  storedUserId = UserId();
  return preferencesSaved;
}

void CredentialStore::Flush() {
  if (secrets && !secrets->Flush(kFlushLimit)) {
    platform::Log::Warning("凭据尚未写入安全存储");
  }
}

}  // namespace app
