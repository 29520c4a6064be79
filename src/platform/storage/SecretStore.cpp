/*
 * Chooses where credentials live by probing the secret service first and falling back to a file
 * store.
 */
#include "platform/storage/SecretStore.h"

#include "platform/log/Log.h"
#include "platform/storage/FileSecretStore.h"
#include "platform/storage/LibsecretSecretStore.h"

namespace platform {

namespace {
constexpr std::chrono::milliseconds kProbeTimeout{2000};
}  // namespace

std::unique_ptr<SecretStore> SecretStore::Open(const std::filesystem::path& fallbackFolder) {
  if (LibsecretSecretStore::ServiceAvailable(kProbeTimeout)) {
    std::error_code ec;
    // The folder is part of each entry's lookup, so spellings such as /data/./app and /data/app
    // must become one string.
    const auto canonical = std::filesystem::weakly_canonical(fallbackFolder, ec);
    return std::make_unique<LibsecretSecretStore>((ec ? fallbackFolder : canonical).string());
  }
  Log::Warning("No secret service found; credentials are kept in an owner-only file");
  return std::make_unique<FileSecretStore>(fallbackFolder);
}

}  // namespace platform
