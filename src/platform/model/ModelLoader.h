#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/SkinnedModel.h"

namespace platform {

// Reads a character model from glTF 2.0 (a .glb or a .gltf with its buffers): its skinned
// meshes with their morph targets and materials, its skin's joints, and its animations. glTF's
// right-handed space (front towards +z) becomes the scene's (front towards -z, the camera's
// side). Anything the app cannot draw (no skin, a vertex on more than four joints, indices out
// of range, accessors shorter than they say) makes the file malformed.
class ModelLoader {
 public:
  // None, with the reason in `error`, when the file is missing or malformed.
  static std::shared_ptr<const SkinnedModel> Load(const std::filesystem::path& file,
                                                  std::string* error);
  // The same from the bytes of a .glb.
  static std::shared_ptr<const SkinnedModel> FromBinary(std::string_view bytes, std::string* error);
};

}  // namespace platform
