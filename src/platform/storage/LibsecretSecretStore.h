#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/storage/SecretStore.h"
#include "platform/storage/SecretStoreWorker.h"

typedef struct _GCancellable GCancellable;

namespace platform {

// Secrets in the desktop's secret service (its default collection), reached over the session
// bus. A service that stops answering blocks a call for close to a minute, so every call runs
// on the store's worker thread.
class LibsecretSecretStore : public SecretStore {
 public:
  // Secrets are kept per data folder: two folders (pointed at two backends, say) never share a
  // credential.
  explicit LibsecretSecretStore(std::string dataFolder, std::string application = "companion");
  // Waits briefly for queued writes, then abandons what the service has not answered.
  ~LibsecretSecretStore() override;

  // Whether the session bus has a secret service with a default collection. Asks the bus,
  // waiting at most about `limit`.
  static bool ServiceAvailable(std::chrono::milliseconds limit);

  std::optional<std::string> Load(const std::string& key) override;
  void Store(const std::string& key, const std::string& value) override;
  void Erase(const std::string& key) override;
  bool Flush(std::chrono::milliseconds limit) override;
  std::optional<std::string> TakeWriteError() override { return worker.TakeFailure(); }

 private:
  struct CancellableRelease {
    void operator()(GCancellable* cancellable) const;
  };

  const std::string application;
  const std::string folder;
  // Cancelled at destruction, so a hung call lets the worker finish.
  std::unique_ptr<GCancellable, CancellableRelease> shutdown;
  // Last, so it stops before the members above go away.
  SecretStoreWorker worker;
};

}  // namespace platform
