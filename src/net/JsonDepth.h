#pragma once

#include <cstddef>
#include <string_view>

namespace app {

// How deeply a JSON text nests its objects and arrays, found in one pass without parsing, so
// that a hostile answer is refused before a parser or a walk over its tree meets it.
class JsonDepth {
 public:
  // The records the app reads nest a few levels; anything near this is not one of them.
  static constexpr size_t kLimit = 256;

  static bool Exceeds(std::string_view text, size_t limit = kLimit);
};

}  // namespace app
