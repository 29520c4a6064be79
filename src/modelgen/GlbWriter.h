#pragma once

#include <cstdint>
#include <vector>

#include "modelgen/Model.h"

namespace modelgen {

// Writes a model as a binary glTF 2.0 file: a JSON chunk and one binary chunk. The same model
// gives the same bytes: objects' keys are sorted, numbers printed one way, padding is fixed.
class GlbWriter {
 public:
  static std::vector<uint8_t> Write(const Model& model);
};

}  // namespace modelgen
