#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/graphics/SkinnedModel.h"
#include "platform/model/ModelLoader.h"

namespace platform {
namespace {

std::string Base64(const std::vector<uint8_t>& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t chunk = static_cast<uint32_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size())
      chunk |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size())
      chunk |= bytes[i + 2];
    out += digits[(chunk >> 18) & 63];
    out += digits[(chunk >> 12) & 63];
    out += i + 1 < bytes.size() ? digits[(chunk >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? digits[chunk & 63] : '=';
  }
  return out;
}

template <class T>
void Append(std::vector<uint8_t>& bytes, std::initializer_list<T> values) {
  for (T v : values) {
    const size_t at = bytes.size();
    bytes.resize(at + sizeof v);
    std::memcpy(bytes.data() + at, &v, sizeof v);
  }
}

// One triangle skinned to one joint, as glTF text with its buffer inline; `jointOfVertex`,
// `lastIndex` and `skin` spoil it on purpose.
std::string Triangle(uint16_t jointOfVertex = 0, uint16_t lastIndex = 2, bool skin = true) {
  std::vector<uint8_t> bytes;
  Append<float>(bytes, {0, 0, 0, 1, 0, 0, 0, 1, 0.5f});                       // positions, 36 bytes
  Append<float>(bytes, {0, 0, 1, 0, 0, 1, 0, 0, 1});                          // normals, 36
  Append<uint16_t>(bytes, {jointOfVertex, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // joints, 24
  Append<float>(bytes, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});                 // weights, 48
  Append<uint16_t>(bytes, {0, 1, lastIndex, 0});                              // indices, 8
  const std::string node =
      skin ? R"({"name": "Body", "mesh": 0, "skin": 0})" : R"({"name": "Body", "mesh": 0})";
  return R"({"asset": {"version": "2.0"},
  "buffers": [{"byteLength": 152, "uri": "data:application/octet-stream;base64,)" +
         Base64(bytes) + R"("}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                  {"buffer": 0, "byteOffset": 36, "byteLength": 36},
                  {"buffer": 0, "byteOffset": 72, "byteLength": 24},
                  {"buffer": 0, "byteOffset": 96, "byteLength": 48},
                  {"buffer": 0, "byteOffset": 144, "byteLength": 6}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                 "min": [0, 0, 0], "max": [1, 1, 0.5]},
                {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"},
                {"bufferView": 2, "componentType": 5123, "count": 3, "type": "VEC4"},
                {"bufferView": 3, "componentType": 5126, "count": 3, "type": "VEC4"},
                {"bufferView": 4, "componentType": 5123, "count": 3, "type": "SCALAR"}],
  "materials": [{"name": "skin", "pbrMetallicRoughness":
                 {"baseColorFactor": [1, 0.8, 0.7, 1], "roughnessFactor": 0.6}}],
  "meshes": [{"name": "Body", "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1,
              "JOINTS_0": 2, "WEIGHTS_0": 3}, "indices": 4, "material": 0}]}],
  "nodes": [)" +
         node + R"(, {"name": "Hips", "translation": [0, 0, 2]}],
  "skins": [{"joints": [1]}],
  "scenes": [{"nodes": [0, 1]}], "scene": 0})";
}

class ModelLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("model-loader-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::filesystem::path Write(const std::string& name, const std::string& text) {
    const auto path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path folder;
};

// glTF's space becomes the scene's: mirrored in z (the front towards the camera at -z), the
// joint's rest placement mirrored too, the triangles in their order.
TEST_F(ModelLoaderTest, ReadsASkinnedMeshIntoTheScenesSpace) {
  std::string error;
  const auto model = ModelLoader::Load(Write("triangle.gltf", Triangle()), &error);
  ASSERT_NE(model, nullptr) << error;
  ASSERT_EQ(model->meshes.size(), 1u);
  const auto& primitive = model->meshes[0].primitives[0];
  EXPECT_EQ(primitive.positions[2], glm::vec3(0, 1, -0.5f));
  EXPECT_EQ(primitive.normals[0], glm::vec3(0, 0, -1));
  EXPECT_EQ(primitive.indices, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(primitive.material, "skin");
  EXPECT_FLOAT_EQ(primitive.roughness, 0.6f);
  ASSERT_EQ(model->skeleton.Size(), 1u);
  EXPECT_EQ(model->skeleton.Joints()[0].name, "Hips");
  EXPECT_EQ(model->skeleton.Joints()[0].rest.translation, glm::vec3(0, 0, -2));
}

// What the app cannot draw is refused with the reason, never read half-way.
TEST_F(ModelLoaderTest, AMissingOrMalformedFileIsRefusedWithTheReason) {
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"not glTF", "{\"not\": \"a model\"", "malformed: "},
      {"no skin", Triangle(0, 2, false), "malformed: no skin"},
      {"a joint the skin lacks", Triangle(3),
       "malformed: a vertex on a joint the skin does not have"},
      {"an index beyond the vertices", Triangle(0, 9), "malformed: an index beyond the vertices"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(ModelLoader::Load(Write("bad.gltf", c.text), &error), nullptr);
    EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
  }
  std::string error;
  EXPECT_EQ(ModelLoader::Load(folder / "none.glb", &error), nullptr);
  EXPECT_EQ(error, "missing: " + (folder / "none.glb").string());
  // The companion's own file cut short.
  std::ifstream in(COMPANION_MODEL_FILE_DEFAULT, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(whole.size(), 1000u);
  EXPECT_EQ(ModelLoader::FromBinary(std::string_view(whole).substr(0, whole.size() / 2), &error),
            nullptr);
  EXPECT_EQ(error.rfind("malformed: ", 0), 0u) << error;
}

// The companion as generated: the joints the animator drives, the two face shapes the scene
// maps "s_mouth" and "s_blink" to, and a clip for each state of the controller, as long as it.
TEST_F(ModelLoaderTest, TheCompanionHasItsJointsShapesAndClips) {
  std::string error;
  const auto model = ModelLoader::Load(COMPANION_MODEL_FILE_DEFAULT, &error);
  ASSERT_NE(model, nullptr) << error;
  for (const char* joint :
       {"Hips", "Spine", "Chest", "Neck", "Head", "LeftUpperArm", "LeftLowerArm", "LeftHand",
        "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg", "LeftLowerLeg",
        "RightUpperLeg", "RightLowerLeg"}) {
    EXPECT_GE(model->skeleton.Find(joint), 0) << joint;
  }
  bool shapes = false;
  for (const auto& mesh : model->meshes) {
    shapes = shapes || mesh.targetNames == std::vector<std::string>{"blendShape1.Mouth_Open",
                                                                    "blendShape2.Close_Eye"};
  }
  EXPECT_TRUE(shapes);
  const std::pair<const char*, float> clips[] = {{"PreIdle", 2.5f},
                                                 {"Idle", 4.0f},
                                                 {"Listening", 2.0f},
                                                 {"Thinking", 3.0f},
                                                 {"Speaking", 2.5f}};
  for (const auto& [name, length] : clips) {
    const auto clip = model->FindClip(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_NEAR(clip->Length(), length, 1e-4f) << name;
  }
  EXPECT_GE(model->TriangleCount(), 5000u);
  EXPECT_LE(model->TriangleCount(), 30000u);
  // Centred on its object's origin, as the flat figure is.
  EXPECT_NEAR(model->boundsMin.y, -0.85f, 0.02f);
  EXPECT_NEAR(model->boundsMax.y, 0.85f, 0.02f);
}

}  // namespace
}  // namespace platform
