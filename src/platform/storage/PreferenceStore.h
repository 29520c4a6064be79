#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace platform {

// Integer and string values by key, kept in memory and written to one file at Save. The file
// is readable by its owner only and is replaced atomically, so a crash leaves the old or the new
// content. A file that cannot be read is moved aside, logged, and the store starts empty.
class PreferenceStore {
 public:
  static constexpr const char* kFileName = "preferences.json";

  // An empty path keeps the values in memory only.
  explicit PreferenceStore(std::filesystem::path file);

  int GetInt(const std::string& key, int fallback = 0) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  bool HasKey(const std::string& key) const;
  bool Save();
  // Removes what interrupted saves left beside the file.
  void RemoveStaleTemporaries();

  const std::filesystem::path& File() const { return file; }

 private:
  void Load();

  std::filesystem::path file;
  std::map<std::string, std::variant<int, std::string>> values;
};

}  // namespace platform
