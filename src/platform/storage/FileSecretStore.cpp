/*
 * Keeps secrets in a map that is read from a JSON file on first use and written back whole after
 * each change. The public calls hand jobs to the worker, and just those jobs touch the map and the
 * read flag, so neither has a lock. Store and Erase return before the file is written; a failure
 * is kept for TakeWriteError.
 */
#include "platform/storage/FileSecretStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/storage/AtomicFile.h"

namespace platform {

FileSecretStore::FileSecretStore(std::filesystem::path folderPath)
    : folder(std::move(folderPath)) {}

std::optional<std::string> FileSecretStore::Load(const std::string& key) {
  // Two optionals are nested: the outer one is empty when the worker did not answer in time, the
  // inner one when the key is not stored.
  auto found = worker.Call<std::optional<std::string>>(
      [this, key]() -> std::optional<std::string> {
        EnsureRead();
        const auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
      },
      kLoadTimeout);
  if (!found) {
    Log::Warning("Secret file did not answer in time: {0}", key);
    return std::nullopt;
  }
  return *found;
}

void FileSecretStore::Store(const std::string& key, const std::string& value) {
  worker.Post([this, key, value] {
    EnsureRead();
    // Write saves the whole map, so the change is made first and this copy is put back if saving
    // fails. Memory then agrees with the file again.
    const auto before = values;
    values[key] = value;
    if (!Write()) {
      values = before;
    }
  });
}

void FileSecretStore::Erase(const std::string& key) {
  worker.Post([this, key] {
    EnsureRead();
    const auto before = values;
    // A key that was not stored causes no write.
    if (values.erase(key) > 0 && !Write()) {
      values = before;
    }
    // Erasing is signing out: nothing of the old secret may stay behind.
    AtomicFile::RemoveStaleTemporaries(File());
  });
}

bool FileSecretStore::Flush(std::chrono::milliseconds limit) {
  return worker.Flush(limit);
}

bool FileSecretStore::SecureFolder() {
  std::string error;
  if (!AtomicFile::EnsureFolder(folder, 0700, &error)) {
    Log::Error("Cannot create the secret folder: {0}", error);
    return false;
  }
  struct stat info {};
  // lstat does not follow links, so a symbolic link in place of the folder is refused, as is a
  // folder of another user.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
    Log::Error("The secret folder is not a folder of this user: {0}", folder.string());
    return false;
  }
  // An existing folder keeps the modes its owner gave it: the file itself is owner-only.
  return true;
}

void FileSecretStore::EnsureRead() {
  if (read) {
    return;
  }
  // Set before the attempt, so a missing or unreadable file is tried once and not again at each
  // call.
  read = true;
  AtomicFile::RemoveStaleTemporaries(File());
  const int fd = ::open(File().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // A missing file is the normal first start and is not logged.
    if (errno != ENOENT) {
      Log::Warning("Cannot open the secret file: {0}", std::strerror(errno));
    }
    return;
  }
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof(buffer))) > 0) {
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  try {
    const nlohmann::json parsed = nlohmann::json::parse(text);
    for (const auto& [key, value] : parsed.items()) {
      // Values that are not strings are skipped and do not spoil the rest of the file.
      if (value.is_string()) {
        values[key] = value.get<std::string>();
      }
    }
  } catch (const nlohmann::json::exception&) {
    // No detail: the parser's message may quote the secret.
    Log::Warning("The secret file is unreadable; starting without stored secrets");
  }
}

bool FileSecretStore::Write() {
  if (!SecureFolder()) {
    // Recorded as well as logged, because the caller of Store has long returned and learns of it
    // through TakeWriteError.
    worker.RecordFailure("the secret folder cannot be used");
    return false;
  }
  std::string error;
  const std::string text = nlohmann::json(values).dump();
  if (!AtomicFile::Write(File(), text, 0600, &error)) {
    Log::Error("Cannot write the secret file: {0}", error);
    worker.RecordFailure(error);
    return false;
  }
  return true;
}

}  // namespace platform
