// The secret file of any content, read as the store does at its first use; a value stored next
// to what it held must read back.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "QuietLog.h"
#include "platform/storage/FileSecretStore.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "fuzz-secrets-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(pattern.data()));
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = Folder() / platform::FileSecretStore::kFileName;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    platform::FileSecretStore store(Folder());
    (void)store.Load("access_token");
    store.Store("fuzz", "value");
    if (store.Load("fuzz") != "value") {
      std::abort();
    }
  }
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
    std::filesystem::remove(entry.path(), ignored);
  }
  return 0;
}
