/*
 * Checks the model file at the level of bytes and of its container. One test writes the
 * generator's output twice and compares both copies with the build's file, one walks the header
 * and chunks by hand, and one recomputes accessor bounds from the raw buffer. The first two read
 * files through the small helpers below and so don't depend on the glTF reader; the last uses the
 * model that GltfFile has loaded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "GltfFile.h"
#include "ScratchFolder.h"
#include "modelgen/CompanionModel.h"

namespace {

// A file that cannot be opened gives an empty vector, not an error, so callers check the size
// before they rely on the content.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream closes when the function returns, so the file can be read back straight after the
// call. Binary mode keeps newline bytes from being translated.
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Copies the bytes because the offset need not be aligned for a uint32_t. The caller makes sure
// that four bytes remain.
uint32_t U32(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

}  // namespace

// Clocks, unordered containers or uninitialised padding would show up as differing bytes.
TEST(CompanionFile, IsTheSameBytesOnEveryRunAndInTheBuild) {
  ScratchFolder folder;
  WriteBytes(folder / "first.glb", modelgen::CompanionModel::Glb());
  WriteBytes(folder / "second.glb", modelgen::CompanionModel::Glb());
  const std::vector<uint8_t> first = ReadBytes(folder / "first.glb");
  // Without this, two failed reads would compare equal as empty vectors.
  ASSERT_GT(first.size(), 1000u);
  // Comparing inside EXPECT_TRUE keeps a failure from printing the vectors.
  EXPECT_TRUE(first == ReadBytes(folder / "second.glb"));
  EXPECT_TRUE(first == ReadBytes(COMPANION_MODEL_FILE)) << "the build's model is stale";
}

TEST(CompanionFile, IsABinaryGltfOfOneJsonAndOneBinaryChunk) {
  const std::vector<uint8_t> bytes = ReadBytes(COMPANION_MODEL_FILE);
  // The least a file with both chunks can hold: a 12-byte header and two 8-byte chunk headers.
  ASSERT_GE(bytes.size(), 28u);
  EXPECT_EQ(U32(bytes, 0), 0x46546C67u);  // "glTF"
  EXPECT_EQ(U32(bytes, 4), 2u);
  EXPECT_EQ(U32(bytes, 8), bytes.size());

  const uint32_t jsonLength = U32(bytes, 12);
  EXPECT_EQ(U32(bytes, 16), 0x4E4F534Au);  // "JSON"
  EXPECT_EQ(jsonLength % 4, 0u);
  // Guards the slice below and the read of the second chunk's header.
  ASSERT_LE(20 + jsonLength + 8, bytes.size());
  const std::string text(bytes.begin() + 20, bytes.begin() + 20 + jsonLength);
  const nlohmann::json document = nlohmann::json::parse(text);  // Trailing spaces are padding.
  EXPECT_EQ(document["asset"]["version"], "2.0");

  // The JSON text starts at 20, after the file header and its chunk header. With 1000 bytes of it,
  // the second chunk's length is at 1020, its type at 1024 and its data from 1028.
  const size_t binAt = 20 + jsonLength;
  const uint32_t binLength = U32(bytes, binAt);
  EXPECT_EQ(U32(bytes, binAt + 4), 0x004E4942u);  // "BIN\0"
  EXPECT_EQ(binLength % 4, 0u);
  EXPECT_EQ(binAt + 8 + binLength, bytes.size());
  ASSERT_EQ(document["buffers"].size(), 1u);
  // The chunk may be longer than the buffer because it is padded to a multiple of four: 1001 bytes
  // of data need a chunk of 1004.
  EXPECT_LE(document["buffers"][0]["byteLength"].get<size_t>(), binLength);
  // A buffer without a uri is the one stored in the binary chunk.
  EXPECT_FALSE(document["buffers"][0].contains("uri"));
}

// Readers trust accessor bounds (for culling, for quantising): they must be the data's own.
TEST(CompanionFile, AccessorsLieInsideTheirViewsWithTheirDataBounds) {
  const GltfFile& file = GltfFile::Built();
  const tinygltf::Model& model = file.Model();
  // The format asks for bounds on positions, morph offsets and clip times.
  std::vector<int> bounded;
  for (const tinygltf::Mesh& mesh : model.meshes) {
    for (const tinygltf::Primitive& primitive : mesh.primitives) {
      bounded.push_back(primitive.attributes.at("POSITION"));
      for (const auto& target : primitive.targets) {
        bounded.push_back(target.at("POSITION"));
      }
    }
  }
  for (const tinygltf::Animation& animation : model.animations) {
    for (const tinygltf::AnimationSampler& sampler : animation.samplers) {
      bounded.push_back(sampler.input);
    }
  }
  for (int accessor : bounded) {
    EXPECT_FALSE(model.accessors.at(static_cast<size_t>(accessor)).minValues.empty()) << accessor;
  }
  const size_t bufferLength = model.buffers.at(0).data.size();
  for (const tinygltf::BufferView& view : model.bufferViews) {
    EXPECT_EQ(view.byteOffset % 4, 0u);
    EXPECT_LE(view.byteOffset + view.byteLength, bufferLength);
  }
  for (size_t i = 0; i < model.accessors.size(); ++i) {
    const tinygltf::Accessor& a = model.accessors[i];
    const tinygltf::BufferView& view = model.bufferViews.at(static_cast<size_t>(a.bufferView));
    const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    // Counts elements as tightly packed: ten three-component float vectors need 10 * 3 * 4 = 120
    // bytes.
    EXPECT_LE(a.byteOffset + a.count * components * size, view.byteLength) << "accessor " << i;
    // The copy below reads floats, so integer accessors such as indices are left out.
    if (a.minValues.empty() || a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) {
      continue;
    }
    std::vector<float> lo(static_cast<size_t>(components), 1e30f);
    std::vector<float> hi(static_cast<size_t>(components), -1e30f);
    const std::vector<float> flat = [&] {
      std::vector<float> values(a.count * static_cast<size_t>(components));
      std::memcpy(values.data(), model.buffers[0].data.data() + view.byteOffset + a.byteOffset,
                  values.size() * sizeof(float));
      return values;
    }();
    for (size_t k = 0; k < flat.size(); ++k) {
      // The remainder picks the component: in three-component data, value 7 is the y of the third
      // element.
      lo[k % components] = std::min(lo[k % components], flat[k]);
      hi[k % components] = std::max(hi[k % components], flat[k]);
    }
    for (int c = 0; c < components; ++c) {
      // The reader holds bounds as doubles; narrowed to float they must match the data exactly,
      // with no tolerance.
      EXPECT_EQ(static_cast<float>(a.minValues[c]), lo[c]) << "accessor " << i;
      EXPECT_EQ(static_cast<float>(a.maxValues[c]), hi[c]) << "accessor " << i;
    }
  }
}
