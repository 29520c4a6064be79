// The one place the reader's implementation is compiled.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include "GltfFile.h"

#include <stdexcept>

GltfFile::GltfFile(const std::filesystem::path& path) {
  tinygltf::TinyGLTF loader;
  std::string error;
  std::string warning;
  // The reader reports failure by its return value; throwing here means that no GltfFile exists
  // without a loaded model.
  if (!loader.LoadBinaryFromFile(&model, &error, &warning, path.string())) {
    throw std::runtime_error("cannot load " + path.string() + ": " + error);
  }
}

const GltfFile& GltfFile::Built() {
  // Built on the first call and kept until the process ends, so references into it stay valid
  // across tests.
  static const GltfFile file(COMPANION_MODEL_FILE);
  return file;
}

// With duplicate names the first node wins. Callers must check for -1 before indexing.
int GltfFile::Node(std::string_view name) const {
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    if (model.nodes[i].name == name) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

const tinygltf::Mesh& GltfFile::Mesh(std::string_view name) const {
  for (const tinygltf::Mesh& mesh : model.meshes) {
    if (mesh.name == name) {
      return mesh;
    }
  }
  // Returns a reference, so it has no value for "none" and throws instead.
  throw std::runtime_error("no mesh " + std::string(name));
}

const tinygltf::Animation& GltfFile::Animation(std::string_view name) const {
  for (const tinygltf::Animation& animation : model.animations) {
    if (animation.name == name) {
      return animation;
    }
  }
  throw std::runtime_error("no animation " + std::string(name));
}

// The bounds-checked lookup throws for a primitive without a material, whose index is -1.
std::string GltfFile::MaterialName(int material) const {
  return model.materials.at(static_cast<size_t>(material)).name;
}
