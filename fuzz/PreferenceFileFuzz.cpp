// The preference file of any content: read at open (a file that is not one is moved aside),
// then saved and read again, which must keep what the first read found.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "QuietLog.h"
#include "platform/storage/PreferenceStore.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-prefs-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(pattern.data()));
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = Folder() / platform::PreferenceStore::kFileName;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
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
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
    std::filesystem::remove(entry.path(), ignored);
  }
  return 0;
}
