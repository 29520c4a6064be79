#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"

namespace platform {

class Material;
class Texture2D;

// A UI image that draws through a material over its object's rectangle transform; the material
// decides what the texels become (a YUV material combines three planes). Drawn while it and its
// object are active.
class RawImage : public Component {
 public:
  RawImage();
  ~RawImage() override;

  // Every raw image not yet freed, in the order they were made.
  static const std::vector<RawImage*>& Live();

  // The material it draws with; none: the plain texture.
  const std::shared_ptr<Material>& GetMaterial() const { return material; }
  void SetMaterial(std::shared_ptr<Material> value) { material = std::move(value); }
  const std::shared_ptr<Texture2D>& Texture() const { return texture; }
  void SetTexture(std::shared_ptr<Texture2D> value) { texture = std::move(value); }
  const glm::vec4& Color() const { return color; }
  void SetColor(const glm::vec4& value) { color = value; }

 private:
  std::shared_ptr<Material> material;
  std::shared_ptr<Texture2D> texture;
  glm::vec4 color{1.0f};
};

}  // namespace platform
