/*
 * Reads a flat JSON object into a typed map once, at construction, answers gets and edits from
 * that map, and rewrites the whole file at Save. Setters and DeleteKey do not touch the disk, so
 * changes without a later Save are lost with the object. With an empty path, loading finds nothing
 * and Save reports success without writing. There is no locking here, so use from several threads
 * needs outside ordering.
 */
#include "platform/storage/PreferenceStore.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log/Log.h"
#include "platform/storage/AtomicFile.h"

namespace platform {

PreferenceStore::PreferenceStore(std::filesystem::path path) : file(std::move(path)) {
  if (!file.empty()) {
    AtomicFile::RemoveStaleTemporaries(file);
  }
  Load();
}

void PreferenceStore::Load() {
  values.clear();
  std::error_code ec;
  // A missing file is the ordinary first run: the store starts empty and nothing is logged.
  if (file.empty() || !std::filesystem::exists(file, ec)) {
    return;
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string problem;
  // A failed open sets the fail bit without the end-of-file bit, so it ends up here.
  if (!in.good() && !in.eof()) {
    problem = "cannot be read";
  } else {
    // The false argument makes parse return a discarded value instead of throwing. An empty file,
    // malformed text and valid JSON such as an array are therefore treated alike.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      problem = "is not a preference file";
    } else {
      for (const auto& [key, value] : doc.items()) {
        // Other kinds of value, such as booleans, fractions and nested objects, are skipped, so
        // the next Save drops them from the file.
        if (value.is_number_integer()) {
          values[key] = value.get<int>();
        } else if (value.is_string()) {
          values[key] = value.get<std::string>();
        }
      }
      return;
    }
  }
  // Keep the damaged file for whoever wants to look at it; start empty.
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  std::filesystem::path aside = file;
  // Extends the file name itself rather than adding a path component, as in
  // preferences.json.corrupt-1700000000.
  aside += ".corrupt-" + std::to_string(stamp);
  std::filesystem::rename(file, aside, ec);
  Log::Error("Preference file {0} {1}; moved aside to {2}, starting empty", file.string(), problem,
             aside.string());
}

int PreferenceStore::GetInt(const std::string& key, int fallback) const {
  auto it = values.find(key);
  // A key holding the other type counts as absent; a string such as "5" is not converted.
  if (it == values.end() || !std::holds_alternative<int>(it->second)) {
    return fallback;
  }
  return std::get<int>(it->second);
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values.find(key);
  if (it == values.end() || !std::holds_alternative<std::string>(it->second)) {
    return fallback;
  }
  return std::get<std::string>(it->second);
}

void PreferenceStore::SetInt(const std::string& key, int value) {
  values[key] = value;
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
  values[key] = value;
}

void PreferenceStore::DeleteKey(const std::string& key) {
  values.erase(key);
}

// True for either type, so GetInt can still return its fallback for a key that exists as a string.
bool PreferenceStore::HasKey(const std::string& key) const {
  return values.count(key) != 0;
}

bool PreferenceStore::Save() {
  if (file.empty()) {
    return true;
  }
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    if (std::holds_alternative<int>(value)) {
      doc[key] = std::get<int>(value);
    } else {
      doc[key] = std::get<std::string>(value);
    }
  }
  std::string error;
  if (!AtomicFile::Write(file, doc.dump(2) + "\n", 0600, &error)) {
    Log::Error("Preferences not saved: {0}", error);
    return false;
  }
  return true;
}

}  // namespace platform

namespace platform {

void PreferenceStore::RemoveStaleTemporaries() {
  if (!file.empty()) {
    AtomicFile::RemoveStaleTemporaries(file);
  }
}

}  // namespace platform
