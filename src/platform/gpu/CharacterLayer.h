#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/gpu/GlProgram.h"
#include "platform/gpu/ModelBuffers.h"
#include "platform/gpu/SceneLayer.h"

namespace platform {
class SkinnedMesh;
}

namespace platform::gpu {

// The scene's skinned meshes that have a 3D model, drawn through the main camera: linear blend
// skinning of the animator's pose and the mesh's morph weights in the vertex shader, a soft
// key, fill and rim light with a sky-to-ground ambient, depth, and 4× multisampling resolved
// into the compositor's target. The samples are held only for the box the figures can cover on
// screen. The camera is the flat figure's: the same perspective and the
// same placement of the object, so moving or scaling the object moves the model alike.
class CharacterLayer : public SceneLayer {
 public:
  // None, with the reason, when the shaders do not build.
  static std::unique_ptr<CharacterLayer> Create(std::string* error);
  ~CharacterLayer() override;

  uint64_t Prepare(int width, int height) override;
  void Draw(unsigned target, int width, int height, const StyleColor& clear) override;

  // Whether the last frame drew this mesh's model.
  bool Drew(const SkinnedMesh& mesh) const;
  // Frames drawn.
  uint64_t Draws() const { return draws; }

 private:
  explicit CharacterLayer(std::unique_ptr<GlProgram> program);
  // Device pixels of the target, rows from the bottom.
  struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
  };
  // The multisampled buffer and its resolved copy, at least `width` × `height`.
  bool Target(int width, int height);
  ModelBuffers& BuffersOf(const std::shared_ptr<const SkinnedModel>& model);

  struct Figure {
    const SkinnedMesh* mesh = nullptr;
    std::shared_ptr<const SkinnedModel> model;
    glm::mat4 modelView{1.0f};
    std::vector<glm::mat4> skin;
    // The skin's matrices in view space, their affine part, as the shader takes them.
    std::vector<glm::mat4x3> joints;
    // Per mesh of the model, its first targets' weights.
    std::vector<glm::vec2> morphWeights;
  };
  static Box Union(const Box& a, const Box& b);
  // Where a figure can show on a target of `width` × `height`.
  Box ScreenBox(const Figure& figure, const Pose& pose, int width, int height) const;

  struct CachedBuffers {
    std::weak_ptr<const SkinnedModel> model;
    std::unique_ptr<ModelBuffers> buffers;
  };

  std::unique_ptr<GlProgram> program;
  std::vector<Figure> figures;
  std::vector<const SkinnedMesh*> drawn;
  glm::mat4 projection{1.0f};
  std::map<const SkinnedModel*, CachedBuffers> cache;
  unsigned framebuffer = 0;
  unsigned colour = 0;
  unsigned depth = 0;
  unsigned resolved = 0;
  unsigned resolvedColour = 0;
  Box box;
  int samples = 0;
  int targetWidth = 0;
  int targetHeight = 0;
  uint64_t draws = 0;
};

}  // namespace platform::gpu
