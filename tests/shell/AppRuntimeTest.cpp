#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "shell/AppRuntime.h"

namespace fs = std::filesystem;

namespace {

unsigned ModeOf(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

}  // namespace

TEST(AppRuntime, MakesANewDataFolderOwnerOnlyAndLeavesAnExistingOneAsItIs) {
  std::string pattern = (fs::temp_directory_path() / "runtime-XXXXXX").string();
  const fs::path parent = ::mkdtemp(pattern.data());
  ::chmod(parent.c_str(), 0755);
  const fs::path made = parent / "new" / "data";
  for (const fs::path& folder : {parent, made}) {
    shell::AppRuntime::Settings settings;
    settings.dataDir = folder;
    shell::AppRuntime runtime(settings);
    std::string error;
    ASSERT_TRUE(runtime.Start(&error)) << error;
    EXPECT_TRUE(runtime.UsesLocalBackend());
  }
  EXPECT_EQ(ModeOf(parent), 0755u);
  EXPECT_EQ(ModeOf(made), 0700u);
  fs::remove_all(parent);
}
