#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Texture2D;

// A shader with values for its properties: textures and floats, by the names the shader
// declares. Setting a name it does not declare keeps the value but the shader never reads it.
class Material {
 public:
  Material(std::string shaderName, std::vector<std::string> textureProperties,
           std::vector<std::string> floatProperties, float floatDefault = 0.0f);

  // A material of the same shader holding the same values, owned apart from this one.
  std::shared_ptr<Material> Copy() const;

  const std::string& ShaderName() const { return shaderName; }
  bool HasProperty(const std::string& name) const;

  void SetTexture(const std::string& name, std::shared_ptr<Texture2D> texture);
  // None when unset or set to none.
  std::shared_ptr<Texture2D> GetTexture(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  // The declared default when unset.
  float GetFloat(const std::string& name) const;
  // Moves on with every value set, so that a renderer can tell a changed material.
  uint64_t Version() const { return version; }

 private:
  std::string shaderName;
  std::vector<std::string> textureNames;
  std::vector<std::string> floatNames;
  float floatDefault;
  std::map<std::string, std::shared_ptr<Texture2D>> textures;
  std::map<std::string, float> floats;
  uint64_t version = 0;
};

}  // namespace platform
