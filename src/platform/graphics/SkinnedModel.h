#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/graphics/AnimationClip.h"
#include "platform/graphics/Skeleton.h"

namespace platform {

// A character model as the GPU draws it: meshes of triangles skinned to a skeleton (at most four
// joints a vertex), with morph targets (blend shapes) by name, plain materials (base colour,
// roughness), and the skeleton's animation clips. Coordinates are the scene's: +y up, the front
// facing -z (towards a camera looking along +z), metres.
struct SkinnedModel {
  struct Primitive {
    std::string material;
    glm::vec4 baseColor{1.0f};
    float roughness = 1.0f;
    // Seen from both sides (an open surface: a hem, a sleeve); otherwise only its front faces
    // are drawn.
    bool doubleSided = false;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::u16vec4> joints;
    std::vector<glm::vec4> weights;
    // Triangles, counter-clockwise on the screen when their front faces the camera.
    std::vector<uint32_t> indices;
    // Per morph target of the mesh, in its order: position and normal offsets (empty for none).
    std::vector<std::vector<glm::vec3>> morphPositions;
    std::vector<std::vector<glm::vec3>> morphNormals;
  };
  struct Mesh {
    std::string name;
    std::vector<std::string> targetNames;
    std::vector<Primitive> primitives;
  };

  std::vector<Mesh> meshes;
  Skeleton skeleton;
  std::vector<std::shared_ptr<const AnimationClip>> clips;
  // The rest pose's bounds.
  glm::vec3 boundsMin{0.0f};
  glm::vec3 boundsMax{0.0f};

  // The clip of that name, or none.
  std::shared_ptr<const AnimationClip> FindClip(std::string_view name) const;
  size_t TriangleCount() const;
};

}  // namespace platform
