// The preference file of any content: read at open (a file that is not one is moved aside),
// then saved and read again, which must keep what the first read found.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "QuietLog.h"
#include "ScratchFolder.h"
#include "platform/storage/PreferenceStore.h"

namespace {

const ScratchFolder folder("fuzz-prefs");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = folder.Write(platform::PreferenceStore::kFileName, data, size);
  {
    platform::PreferenceStore store(file);
    const int userId = store.GetInt("user_id");
    const std::string text = store.GetString("user_id");
    if (!store.Save()) {
      std::abort();
    }
    const platform::PreferenceStore again(file);
    if (again.GetInt("user_id") != userId || again.GetString("user_id") != text) {
      std::abort();
    }
  }
  folder.Empty();
  return 0;
}
