#pragma once

namespace platform {

// Hexadecimal digits, for the readers of escapes and colours.
class Hex {
 public:
  // 0..15 for 0-9, a-f, A-F; -1 for anything else.
  static int DigitValue(char c);
};

}  // namespace platform
