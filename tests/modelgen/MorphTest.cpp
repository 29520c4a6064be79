#include <gtest/gtest.h>

#include <array>
#include <glm/geometric.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FrontView.h"
#include "GltfFile.h"
#include "Posing.h"

namespace {

constexpr int kMouthOpen = 0;
constexpr int kCloseEye = 1;

std::set<int> Materials(const GltfFile& file, std::set<std::string> names) {
  std::set<int> out;
  for (size_t i = 0; i < file.Model().materials.size(); ++i) {
    if (names.count(file.Model().materials[i].name) > 0) {
      out.insert(static_cast<int>(i));
    }
  }
  return out;
}

// The face and hair seen from the front at half-millimetre pixels, the face in a morph state.
FrontView Face(const GltfFile& file, std::array<float, 2> weights) {
  FrontView view({-0.25f, 0.25f}, {0.25f, 0.85f}, 0.0005f);
  for (const char* name : {"Face", "Hair"}) {
    for (const tinygltf::Primitive& primitive : file.Mesh(name).primitives) {
      view.Draw(Posing::Morphed(file, primitive, weights), file.Read<uint32_t>(primitive.indices),
                primitive.material);
    }
  }
  return view;
}

// The vertices a target moves, as (primitive, vertex), with their rest positions.
std::vector<std::pair<std::pair<size_t, size_t>, glm::vec3>> Moved(const GltfFile& file,
                                                                   int target) {
  std::vector<std::pair<std::pair<size_t, size_t>, glm::vec3>> out;
  const auto& primitives = file.Mesh("Face").primitives;
  for (size_t p = 0; p < primitives.size(); ++p) {
    const auto rest = file.Read<glm::vec3>(primitives[p].attributes.at("POSITION"));
    const auto deltas =
        file.Read<glm::vec3>(primitives[p].targets.at(static_cast<size_t>(target)).at("POSITION"));
    for (size_t v = 0; v < deltas.size(); ++v) {
      if (glm::length(deltas[v]) > 1e-4f) {
        out.push_back({{p, v}, rest[v]});
      }
    }
  }
  return out;
}

}  // namespace

TEST(Morphs, TheFaceMeshCarriesBothTargetsByName) {
  const GltfFile& file = GltfFile::Built();
  const tinygltf::Mesh& face = file.Mesh("Face");
  const tinygltf::Value& names = face.extras.Get("targetNames");
  ASSERT_TRUE(names.IsArray());
  ASSERT_EQ(names.ArrayLen(), 2u);
  EXPECT_EQ(names.Get(0).Get<std::string>(), "blendShape1.Mouth_Open");
  EXPECT_EQ(names.Get(1).Get<std::string>(), "blendShape2.Close_Eye");
  EXPECT_EQ(face.weights, (std::vector<double>{0.0, 0.0}));
  for (const tinygltf::Primitive& primitive : face.primitives) {
    ASSERT_EQ(primitive.targets.size(), 2u) << file.MaterialName(primitive.material);
    for (const auto& target : primitive.targets) {
      EXPECT_EQ(target.count("POSITION"), 1u);
    }
  }
  // Nothing else in the file moves by these names, so the face is all that needs weights.
  for (const tinygltf::Mesh& mesh : file.Model().meshes) {
    if (mesh.name != "Face") {
      for (const tinygltf::Primitive& primitive : mesh.primitives) {
        EXPECT_TRUE(primitive.targets.empty()) << mesh.name;
      }
    }
  }
}

TEST(Morphs, EachTargetMovesItsOwnPartOfTheFace) {
  const GltfFile& file = GltfFile::Built();
  const auto eyes = Moved(file, kCloseEye);
  const auto mouth = Moved(file, kMouthOpen);
  ASSERT_FALSE(eyes.empty());
  ASSERT_FALSE(mouth.empty());
  std::set<std::pair<size_t, size_t>> eyeSet;
  float lowestEye = 1.0f;
  for (const auto& [key, rest] : eyes) {
    eyeSet.insert(key);
    lowestEye = std::min(lowestEye, rest.y);
  }
  float highestMouth = -1.0f;
  for (const auto& [key, rest] : mouth) {
    EXPECT_EQ(eyeSet.count(key), 0u) << "a vertex moves with both targets";
    highestMouth = std::max(highestMouth, rest.y);
  }
  // The eyes close above the nose; the mouth opens below it.
  EXPECT_LT(highestMouth, lowestEye);
}

TEST(Morphs, ClosedEyesAreHiddenFromTheFront) {
  const GltfFile& file = GltfFile::Built();
  const std::set<int> eye =
      Materials(file, {"eyeWhite", "iris", "irisLight", "pupil", "eyeHighlight"});
  ASSERT_EQ(eye.size(), 5u);
  // Both eyes show about 0.004 m^2 each when open.
  EXPECT_GT(Face(file, {0.0f, 0.0f}).Count(eye), 20000);
  EXPECT_EQ(Face(file, {0.0f, 1.0f}).Count(eye), 0);
  EXPECT_EQ(Face(file, {1.0f, 1.0f}).Count(eye), 0);
  // Half closed, the lids cover part of each eye.
  const int half = Face(file, {0.0f, 0.5f}).Count(eye);
  EXPECT_GT(half, 2000);
  EXPECT_LT(half, Face(file, {0.0f, 0.0f}).Count(eye) * 3 / 4);
}

TEST(Morphs, AnOpenMouthShowsItsDarkInside) {
  const GltfFile& file = GltfFile::Built();
  const std::set<int> inside = Materials(file, {"mouthInterior", "tongue"});
  const int shut = Face(file, {0.0f, 0.0f}).Count(inside);
  const int open = Face(file, {1.0f, 0.0f}).Count(inside);
  // Open, at least 3 square centimetres; shut, a thin line of it.
  EXPECT_GT(open, 1200);
  EXPECT_GT(open, 5 * shut);
  EXPECT_EQ(Face(file, {1.0f, 1.0f}).Count(inside), open);
}
