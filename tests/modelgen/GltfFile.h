#pragma once

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <tiny_gltf.h>

// A model file loaded by an independent reader, with its accessors read as plain arrays.
class GltfFile {
 public:
  // Throws std::runtime_error when the file does not load.
  explicit GltfFile(const std::filesystem::path& path);

  // The model the build wrote, loaded once per test process.
  static const GltfFile& Built();

  const tinygltf::Model& Model() const { return model; }

  // The accessor's elements, each read as one T (which must match its size).
  template <class T>
  std::vector<T> Read(int accessor) const {
    const tinygltf::Accessor& a = model.accessors.at(static_cast<size_t>(accessor));
    const tinygltf::BufferView& view = model.bufferViews.at(static_cast<size_t>(a.bufferView));
    const std::vector<unsigned char>& data =
        model.buffers.at(static_cast<size_t>(view.buffer)).data;
    const size_t stride = view.byteStride != 0 ? view.byteStride : sizeof(T);
    std::vector<T> out(a.count);
    for (size_t i = 0; i < a.count; ++i) {
      std::memcpy(&out[i], data.data() + view.byteOffset + a.byteOffset + i * stride, sizeof(T));
    }
    return out;
  }

  // -1 when there is none of that name.
  int Node(std::string_view name) const;
  const tinygltf::Mesh& Mesh(std::string_view name) const;
  const tinygltf::Animation& Animation(std::string_view name) const;
  std::string MaterialName(int material) const;

 private:
  tinygltf::Model model;
};
