#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "modelgen/Joint.h"

namespace modelgen {

// Up to four joints moving a vertex; the weights sum to 1, unused slots weigh 0.
struct VertexWeights {
  std::array<uint8_t, 4> joints{};
  std::array<float, 4> weights{};

  static VertexWeights Rigid(Joint joint);
  // The four heaviest of `shares` (joint, weight >= 0), less the fifth's weight so that a
  // joint leaves the four without a jump, normalised. Zero shares give the first joint alone.
  static VertexWeights FromShares(std::span<const std::pair<Joint, float>> shares);
};

}  // namespace modelgen
