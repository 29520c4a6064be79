/*
 * Holds property values by name beside the lists of names the shader declares. The setters accept
 * undeclared names too, and each call moves the version on.
 */
#include "platform/graphics/Material.h"

#include <algorithm>

namespace platform {

Material::Material(std::string shader, std::vector<std::string> textureProperties,
                   std::vector<std::string> floatProperties, float defaultValue)
    : shaderName(std::move(shader)),
      textureNames(std::move(textureProperties)),
      floatNames(std::move(floatProperties)),
      floatDefault(defaultValue) {}

// The copy shares the texture objects, since only their pointers are copied, and starts from the
// same version number. Later sets on either one leave the other's values alone.
std::shared_ptr<Material> Material::Copy() const {
  return std::make_shared<Material>(*this);
}

// Looks at declared names only, so a value set under another name does not make this true.
bool Material::HasProperty(const std::string& name) const {
  auto declared = [&](const std::vector<std::string>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  return declared(textureNames) || declared(floatNames);
}

// Setting null keeps an entry, which GetTexture reports the same way as an unset name. The version
// moves even when the value is unchanged.
void Material::SetTexture(const std::string& name, std::shared_ptr<Texture2D> texture) {
  textures[name] = std::move(texture);
  ++version;
}

std::shared_ptr<Texture2D> Material::GetTexture(const std::string& name) const {
  const auto it = textures.find(name);
  return it == textures.end() ? nullptr : it->second;
}

void Material::SetFloat(const std::string& name, float value) {
  floats[name] = value;
  ++version;
}

float Material::GetFloat(const std::string& name) const {
  const auto it = floats.find(name);
  return it == floats.end() ? floatDefault : it->second;
}

}  // namespace platform
