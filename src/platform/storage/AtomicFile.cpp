/*
 * Writes files by way of a temporary neighbour that is renamed over the target, so readers see the
 * old content or the new, never a part. Write makes the folder first and removes its temporary
 * file when a step fails. Each write, fsync and rename asks FileFaults first, so a test can make
 * it fail. Errors travel through errno, which has to survive the clean-up.
 */
#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/storage/FileFaults.h"

namespace platform {

namespace {

// Reads errno, so it must be called before another system call can change it.
bool Fail(std::string* error, const std::string& what) {
  if (error != nullptr) {
    *error = what + ": " + std::strerror(errno);
  }
  return false;
}

bool WriteAll(int fd, std::string_view content) {
  const char* data = content.data();
  size_t left = content.size();
  while (left > 0) {
    const ssize_t n = FileFaults::Fails() ? -1 : ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    // A write may take just a part: of 10000 bytes it may accept 4096, and the loop goes on with
    // the other 5904.
    data += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool AtomicFile::EnsureFolder(const std::filesystem::path& folder, unsigned mode,
                              std::string* error) {
  if (folder.empty() || std::filesystem::is_directory(folder)) {
    return true;
  }
  // Parents come first: for "a/b/c" the calls go down to the empty path, then a, a/b and a/b/c are
  // made in turn.
  if (!EnsureFolder(folder.parent_path(), mode, error)) {
    return false;
  }
  // Someone else may have made the folder since the check above, which is as good as making it
  // here.
  if (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) {
    return Fail(error, "cannot create " + folder.string());
  }
  return true;
}

void AtomicFile::RemoveStaleTemporaries(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  const std::string prefix = file.filename().string() + ".tmp-";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // A name that is just the prefix, with nothing after it, is not a temporary file and stays.
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
      std::error_code ignored;
      std::filesystem::remove(it->path(), ignored);
    }
  }
}

bool AtomicFile::Write(const std::filesystem::path& file, std::string_view content, unsigned mode,
                       std::string* error) {
  const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  if (!EnsureFolder(folder, 0700, error)) {
    return false;
  }
  // Beside the target, because rename cannot cross file systems. mkostemp replaces the six X with
  // a unique ending.
  std::string temp = file.string() + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    return Fail(error, "cannot create a temporary file in " + folder.string());
  }
  const bool written = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 && WriteAll(fd, content) &&
                       !FileFaults::Fails() && ::fsync(fd) == 0;
  // close and unlink may change errno, and the message should give the first cause.
  const int savedErrno = errno;
  ::close(fd);
  if (!written) {
    ::unlink(temp.c_str());
    errno = savedErrno;
    return Fail(error, "cannot write " + temp);
  }
  if (FileFaults::Fails() || ::rename(temp.c_str(), file.c_str()) != 0) {
    const int renameErrno = errno;
    ::unlink(temp.c_str());
    errno = renameErrno;
    return Fail(error, "cannot replace " + file.string());
  }
  // The rename itself lives in the folder: flush it too, or a power cut may undo it.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new content is already in place, so a folder that cannot be opened does not make the write
  // fail.
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace platform
