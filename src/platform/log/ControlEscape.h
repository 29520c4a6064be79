#pragma once

#include <string>

namespace platform {

// Log lines carry text from outside (answer bodies, room messages, paths, phone numbers), so no
// text may start a line of its own or move a terminal's cursor: control characters become
// escapes.
class ControlEscape {
 public:
  // Kept: JSON in an app log line keeps its own escapes readable. Doubled: the escaped text
  // reads back unambiguously (the local backend's lines, which carry request paths as sent).
  enum class Backslash { Kept, Doubled };

  // Below 0x20 and 0x7F as \n, \r, \t or \xNN; U+0080 to U+009F (C1, UTF-8 C2 80..9F) as \u00NN.
  static std::string Apply(std::string text, Backslash backslash = Backslash::Kept);
};

}  // namespace platform
