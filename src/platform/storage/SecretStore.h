#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// Where the app keeps its credentials between runs. The app holds them in memory while it
// runs, so writes are queued and return at once; reading is for startup and waits, but only up
// to the store's load time-out.
class SecretStore {
 public:
  static constexpr std::chrono::milliseconds kLoadTimeout{3000};

  virtual ~SecretStore() = default;

  // The value, or nothing when it is absent, unreadable, or the store did not answer in time.
  // Sees every Store and Erase asked for before it.
  virtual std::optional<std::string> Load(const std::string& key) = 0;
  virtual void Store(const std::string& key, const std::string& value) = 0;
  virtual void Erase(const std::string& key) = 0;
  // True once every write asked for so far has been carried out (or has failed and been
  // logged); false when that takes longer than `limit`.
  virtual bool Flush(std::chrono::milliseconds limit) = 0;
  // Why a write failed since the last call (the first such failure), or nothing; with Flush, how
  // a caller learns that what it stored did not reach the disk or the keyring.
  virtual std::optional<std::string> TakeWriteError() = 0;

  // The desktop's secret service when the session bus offers one with a default collection;
  // otherwise an owner-only file in `fallbackFolder`, with one warning in the log.
  static std::unique_ptr<SecretStore> Open(const std::filesystem::path& fallbackFolder);
};

}  // namespace platform
