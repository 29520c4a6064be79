#pragma once

#include <optional>
#include <string>

namespace app {

// Clears punctuation out of a text before a bubble shows it.
class StringCleaner {
 public:
  // Each UTF-16 code unit that is Unicode punctuation (Pc, Pd, Ps, Pe, Pi, Pf, Po) becomes one
  // space, except the marks that carry tone ("!", ".", "?", "~" and the fullwidth "！" and "？");
  // everything else is copied. A character outside the Basic Multilingual Plane is two surrogate
  // units and is never replaced, so the result has as many UTF-16 units as the input. Bytes that
  // are not UTF-8 are copied as they are.
  static std::string RemovePunctuation(const std::string& input);
  // Absent or empty text comes back as it was.
  static std::optional<std::string> RemovePunctuation(const std::optional<std::string>& input);
};

}  // namespace app
