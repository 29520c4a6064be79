#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// A document (or a style sheet it needs) that can't be loaded. what() reads
// "file:line: reason"; line is 0 when the problem has no line (a missing file).
class DocumentLoadError : public std::runtime_error {
 public:
  DocumentLoadError(std::string file, int line, const std::string& reason)
      : std::runtime_error(file + ":" + std::to_string(line) + ": " + reason),
        file(std::move(file)),
        line(line) {}

  const std::string& File() const { return file; }
  int Line() const { return line; }

 private:
  std::string file;
  int line;
};

}  // namespace platform
