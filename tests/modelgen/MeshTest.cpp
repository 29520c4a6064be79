/*
 * Checks the geometry and materials of the built model: triangle count, placement, material
 * settings, winding and normals. Each test walks the meshes and their primitives through GltfFile,
 * and the winding test also has Posing::Morphed compute positions for several morph weights.
 * Limits on size and count apply to the whole figure, so they are gathered over all meshes first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <set>
#include <string>

#include "GltfFile.h"
#include "Posing.h"

TEST(Meshes, StayWithinTheTriangleBudget) {
  const GltfFile& file = GltfFile::Built();
  size_t triangles = 0;
  for (const tinygltf::Mesh& mesh : file.Model().meshes) {
    for (const tinygltf::Primitive& primitive : mesh.primitives) {
      EXPECT_EQ(primitive.mode, TINYGLTF_MODE_TRIANGLES);
      // Read copies one uint32_t per element, so this relies on 32-bit indices.
      const auto indices = file.Read<uint32_t>(primitive.indices);
      EXPECT_EQ(indices.size() % 3, 0u);
      const size_t vertices =
          file.Model().accessors.at(static_cast<size_t>(primitive.attributes.at("POSITION"))).count;
      for (uint32_t index : indices) {
        // An index past the last vertex would make a renderer read outside the attribute data.
        ASSERT_LT(index, vertices) << mesh.name;
      }
      triangles += indices.size() / 3;
    }
  }
  EXPECT_GE(triangles, 5000u);
  EXPECT_LE(triangles, 30000u);
}

// The app puts the model's origin at the figure's middle: feet at -0.85, the top of the hair at
// +0.85.
TEST(Meshes, StandCentredOnTheOrigin) {
  const GltfFile& file = GltfFile::Built();
  glm::vec3 lo(1e9f);
  glm::vec3 hi(-1e9f);
  for (const tinygltf::Mesh& mesh : file.Model().meshes) {
    for (const tinygltf::Primitive& primitive : mesh.primitives) {
      for (const glm::vec3& p : file.Read<glm::vec3>(primitive.attributes.at("POSITION"))) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
    }
  }
  EXPECT_NEAR(lo.y, -0.85f, 0.01f);
  EXPECT_NEAR(hi.y, 0.85f, 0.01f);
  // The sum is twice the centre, so this allows the middle to be 1 cm off. The line below halves
  // the sum and allows 5 cm in depth, where front and back differ more.
  EXPECT_NEAR(lo.x + hi.x, 0.0f, 0.02f);
  EXPECT_NEAR(0.5f * (lo.z + hi.z), 0.0f, 0.05f);
  EXPECT_LT(hi.x - lo.x, 1.0f);
}

TEST(Meshes, UseNamedPlainMaterials) {
  const GltfFile& file = GltfFile::Built();
  std::set<std::string> names;
  for (const tinygltf::Material& material : file.Model().materials) {
    // The insertion reports false for a name already present, so this also proves the names
    // unique, which lookup by name relies on.
    EXPECT_TRUE(names.insert(material.name).second) << material.name;
    const auto& pbr = material.pbrMetallicRoughness;
    EXPECT_EQ(pbr.metallicFactor, 0.0) << material.name;
    EXPECT_GT(pbr.roughnessFactor, 0.0) << material.name;
    EXPECT_LE(pbr.roughnessFactor, 1.0) << material.name;
    // The reader uses a negative index for "no texture".
    EXPECT_LT(pbr.baseColorTexture.index, 0) << material.name;
    for (double channel : pbr.baseColorFactor) {
      EXPECT_GE(channel, 0.0);
      EXPECT_LE(channel, 1.0);
    }
  }
  for (const char* required :
       {"skin", "hair", "dress", "eyeWhite", "iris", "lips", "mouthInterior", "brow", "shoes"}) {
    EXPECT_EQ(names.count(required), 1u) << required;
  }
  EXPECT_GE(file.Mesh("Body").primitives.size(), 3u);
  EXPECT_EQ(file.Mesh("Hair").primitives.size(), 1u);
}

// A renderer that culls back faces keeps only triangles wound counter-clockwise from outside;
// its lighting uses the normals.
TEST(Meshes, WindOutwardWithUnitNormals) {
  const GltfFile& file = GltfFile::Built();
  for (const tinygltf::Mesh& mesh : file.Model().meshes) {
    for (const tinygltf::Primitive& primitive : mesh.primitives) {
      const std::string what = mesh.name + " " + file.MaterialName(primitive.material);
      const auto normals = file.Read<glm::vec3>(primitive.attributes.at("NORMAL"));
      for (const glm::vec3& n : normals) {
        ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << what;
      }
      const auto indices = file.Read<uint32_t>(primitive.indices);
      size_t facing = 0;
      size_t counted = 0;
      // In every state of the face: some features lie folded flat at rest and open with a
      // target, others fold with one; a triangle is judged wherever it is not folded away.
      std::vector<std::vector<glm::vec3>> states;
      // The weights are the open mouth first, then the closed eyes. The last pair tests both
      // halfway.
      for (const std::vector<float>& weights :
           {std::vector<float>{}, std::vector<float>{1.0f, 0.0f}, std::vector<float>{0.0f, 1.0f},
            std::vector<float>{0.5f, 0.5f}}) {
        states.push_back(Posing::Morphed(file, primitive, weights));
      }
      for (size_t t = 0; t < indices.size(); t += 3) {
        std::vector<glm::vec3> crosses;
        float largest = 0.0f;
        for (const auto& positions : states) {
          const glm::vec3 a = positions[indices[t]];
          crosses.push_back(
              glm::cross(positions[indices[t + 1]] - a, positions[indices[t + 2]] - a));
          // A cross product is twice the triangle's area long, so this remembers its size in the
          // state where it is most open.
          largest = std::max(largest, glm::length(crosses.back()));
        }
        // Left unnormalised because only the sign of the dot product is used.
        const glm::vec3 n = normals[indices[t]] + normals[indices[t + 1]] + normals[indices[t + 2]];
        for (const glm::vec3& cross : crosses) {
          // Skips a state in which the triangle has almost no area or under a quarter of its
          // largest, since its direction means little there. If it is 4e-6 at its largest, states
          // below 1e-6 don't count.
          if (glm::length(cross) < 1e-10f || glm::length(cross) < 0.25f * largest) {
            continue;
          }
          facing += glm::dot(cross, n) > 0.0f ? 1 : 0;
          ++counted;
        }
      }
      // Without this, a primitive whose triangles were all skipped would pass unjudged.
      ASSERT_GT(counted, 0u) << what;
      EXPECT_EQ(counted - facing, 0u) << what << ": triangles facing in";
    }
  }
}
