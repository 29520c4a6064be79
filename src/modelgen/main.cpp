// companion-modelgen <output.glb>: writes the companion's model. The build runs it to make the
// app's character asset.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "modelgen/CompanionModel.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.glb>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path output = argv[1];
  const std::vector<uint8_t> bytes = modelgen::CompanionModel::Glb();
  std::error_code error;
  if (output.has_parent_path()) {
    std::filesystem::create_directories(output.parent_path(), error);
  }
  // Written beside the output and renamed over it, so a failed run never leaves half a file
  // for the build to take as up to date.
  std::filesystem::path partial = output;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "companion-modelgen: cannot write %s\n", partial.c_str());
      return 1;
    }
  }
  std::filesystem::rename(partial, output, error);
  if (error) {
    std::fprintf(stderr, "companion-modelgen: cannot write %s: %s\n", output.c_str(),
                 error.message().c_str());
    return 1;
  }
  return 0;
}
