#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/UiHarness.h"

namespace {

namespace fs = std::filesystem;

// A project header named by an #include line of `file`, as "folder/.../Name.h".
std::vector<std::string> ProjectIncludes(const fs::path& file) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> found;
  std::ifstream in(file);
  std::string line;
  std::smatch match;
  while (std::getline(in, line)) {
    if (std::regex_search(line, match, kInclude)) {
      found.push_back(match[1]);
    }
  }
  return found;
}

bool Under(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
}

struct Violation {
  std::string file;
  std::string header;
};

// Every project include of every source under src/, tested by `allowed(sourceFolder, header)`.
template <class Rule>
std::vector<Violation> Check(const fs::path& src, Rule allowed) {
  std::vector<Violation> violations;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".in")) {
      continue;
    }
    const std::string relative = fs::relative(entry.path(), src).generic_string();
    for (const std::string& header : ProjectIncludes(entry.path())) {
      // Headers beside the source, and generated ones, are its own.
      if (header.find('/') == std::string::npos) {
        continue;
      }
      if (!allowed(relative, header)) {
        violations.push_back({relative, header});
      }
    }
  }
  return violations;
}

std::string Describe(const std::vector<Violation>& violations) {
  std::ostringstream text;
  for (const auto& v : violations) {
    text << "\n  " << v.file << " includes " << v.header;
  }
  return text.str();
}

const fs::path kSource = support::UiHarness::SourceDir() / "src";

}  // namespace

TEST(Layering, ThePlatformNeverIncludesTheAppAndTheHttpLayerKnowsNoScreens) {
  const auto violations = Check(kSource, [](const std::string& file, const std::string& header) {
    if (Under(file, "platform")) {
      return Under(header, "platform");
    }
    if (Under(file, "net")) {
      return !Under(header, "app") && !Under(header, "ui") && !Under(header, "screens") &&
             !Under(header, "conversation") && !Under(header, "character") &&
             !Under(header, "shell");
    }
    return true;
  });
  EXPECT_TRUE(violations.empty()) << Describe(violations);
}

// The build writes, for each library, the folders of what it links; a source may include only
// from those, so a header used without linking its library (or an arrow the wrong way) fails.
TEST(Layering, EveryLibraryIncludesOnlyFromWhatItLinks) {
  std::ifstream in(COMPANION_LAYERING_FILE);
  ASSERT_TRUE(in) << "no layering file at " << COMPANION_LAYERING_FILE;
  std::map<std::string, std::set<std::string>> linked;
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    ASSERT_NE(colon, std::string::npos) << line;
    std::istringstream folders(line.substr(colon + 1));
    std::set<std::string>& into = linked[line.substr(0, colon)];
    for (std::string folder; folders >> folder;) {
      into.insert(folder);
    }
  }
  ASSERT_TRUE(linked.count("platform/engine") && linked.count("net") && linked.count("app"));

  const auto violations = Check(kSource, [&](const std::string& file, const std::string& header) {
    // The deepest library folder that holds the source.
    std::string owner;
    for (const auto& [folder, _] : linked) {
      if (Under(file, folder) && folder.size() > owner.size()) {
        owner = folder;
      }
    }
    if (owner.empty()) {
      return true;  // an executable's own folder
    }
    const auto& mayUse = linked.at(owner);
    return std::any_of(mayUse.begin(), mayUse.end(),
                       [&](const std::string& folder) { return Under(header, folder); });
  });
  EXPECT_TRUE(violations.empty()) << Describe(violations);
}
