#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/storage/SecretStore.h"
#include "platform/storage/SecretStoreWorker.h"

namespace platform {

// Secrets in one file that only its owner can read (0600), in a folder that only its owner can
// open (0700), for machines without a secret service. Every write replaces the file crash-safely;
// a write that fails leaves the file and the values read from it as they were.
class FileSecretStore : public SecretStore {
 public:
  static constexpr const char* kFileName = "secrets.json";

  explicit FileSecretStore(std::filesystem::path folder);
  // Writes what is still queued first.
  ~FileSecretStore() override = default;

  std::optional<std::string> Load(const std::string& key) override;
  void Store(const std::string& key, const std::string& value) override;
  void Erase(const std::string& key) override;
  bool Flush(std::chrono::milliseconds limit) override;
  std::optional<std::string> TakeWriteError() override { return worker.TakeFailure(); }

  std::filesystem::path File() const { return folder / kFileName; }

 private:
  // These run on the worker.
  void EnsureRead();
  bool SecureFolder();
  // False, with the failure logged and recorded, when the file keeps its old content.
  bool Write();

  const std::filesystem::path folder;
  std::map<std::string, std::string> values;
  bool read = false;
  // Last, so it finishes its queue before the members above go away.
  SecretStoreWorker worker;
};

}  // namespace platform
