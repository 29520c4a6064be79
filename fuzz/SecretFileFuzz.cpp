// The secret file of any content, read as the store does at its first use; a value stored next
// to what it held must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "QuietLog.h"
#include "ScratchFolder.h"
#include "platform/storage/FileSecretStore.h"

namespace {

const ScratchFolder folder("fuzz-secrets");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  folder.Write(platform::FileSecretStore::kFileName, data, size);
  {
    platform::FileSecretStore store(folder.Path());
    (void)store.Load("access_token");
    store.Store("fuzz", "value");
    if (store.Load("fuzz") != "value") {
      std::abort();
    }
  }
  folder.Empty();
  return 0;
}
