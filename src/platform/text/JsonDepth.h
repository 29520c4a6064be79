#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

// How deeply a JSON text nests its objects and arrays, found in one pass without parsing, so
// that a hostile answer or room frame is refused before a parser or a walk over its tree meets
// it.
class JsonDepth {
 public:
  // The records and frames the app reads nest a few levels; anything near this is not one of them.
  static constexpr size_t kLimit = 256;

  static bool Exceeds(std::string_view text, size_t limit = kLimit);
};

}  // namespace platform
