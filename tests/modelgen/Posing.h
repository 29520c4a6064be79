#pragma once

#include <span>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "GltfFile.h"

// The model read back from its file and put in a state: morph weights applied to a primitive,
// or the nodes posed by a clip at some time, as a reader following the format would.
class Posing {
 public:
  // The primitive's positions with each target's offsets times its weight added.
  static std::vector<glm::vec3> Morphed(const GltfFile& file, const tinygltf::Primitive& primitive,
                                        std::span<const float> weights);
  // Every node's transform in the model's frame with `clip` at `time` (the bind pose for an
  // empty clip name).
  static std::vector<glm::mat4> Nodes(const GltfFile& file, std::string_view clip, float time);
  static glm::vec3 Position(const glm::mat4& transform) { return glm::vec3(transform[3]); }
};
