#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Replaces a file so that a crash at any moment leaves either the old or the new content:
// write a temporary file beside it, flush it to disk, rename it over the old one, flush the
// folder. The file gets `mode` (owner-only by default).
class AtomicFile {
 public:
  static bool Write(const std::filesystem::path& file, std::string_view content,
                    unsigned mode = 0600, std::string* error = nullptr);
  // Removes the temporary files that interrupted writes of `file` left beside it (they may hold
  // whole secrets). Only for a file no write is in flight for.
  static void RemoveStaleTemporaries(const std::filesystem::path& file);
  // Creates the folder (and its parents) when missing, with `mode` for the folders it creates.
  static bool EnsureFolder(const std::filesystem::path& folder, unsigned mode = 0700,
                           std::string* error = nullptr);
};

}  // namespace platform
