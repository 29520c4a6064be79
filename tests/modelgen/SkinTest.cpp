/*
 * Checks the skeleton and skinning data of the built model as read back from its file: joint order
 * and nesting, left-right symmetry, inverse bind matrices and vertex weights. Two kinds of index
 * run through the tests. Nodes are numbered in the model's node list, and that is how
 * Posing::Nodes orders its transforms, while vertex data and inverse bind matrices count along
 * skin.joints. Code that crosses from one to the other goes through skin.joints or SkinIndex.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <string>

#include "GltfFile.h"
#include "Posing.h"

namespace {

// The joints the app drives, in the skin's order, with their parents.
const std::array<std::pair<const char*, const char*>, 19> kJoints = {{
    {"Hips", ""},
    {"Spine", "Hips"},
    {"Chest", "Spine"},
    {"Neck", "Chest"},
    {"Head", "Neck"},
    {"LeftShoulder", "Chest"},
    {"LeftUpperArm", "LeftShoulder"},
    {"LeftLowerArm", "LeftUpperArm"},
    {"LeftHand", "LeftLowerArm"},
    {"RightShoulder", "Chest"},
    {"RightUpperArm", "RightShoulder"},
    {"RightLowerArm", "RightUpperArm"},
    {"RightHand", "RightLowerArm"},
    {"LeftUpperLeg", "Hips"},
    {"LeftLowerLeg", "LeftUpperLeg"},
    {"LeftFoot", "LeftLowerLeg"},
    {"RightUpperLeg", "Hips"},
    {"RightLowerLeg", "RightUpperLeg"},
    {"RightFoot", "RightLowerLeg"},
}};

// Searches the child lists, since a glTF node does not name its parent. A root gives an empty
// string.
std::string ParentName(const tinygltf::Model& model, int node) {
  for (const tinygltf::Node& candidate : model.nodes) {
    for (int child : candidate.children) {
      if (child == node) {
        return candidate.name;
      }
    }
  }
  return "";
}

// Turns a node index into the number that JOINTS_0 stores for it. The -1 for a node outside the
// skin matches no unsigned vertex index, so a missing joint makes the comparisons in the head test
// fail.
int SkinIndex(const tinygltf::Skin& skin, int node) {
  for (size_t i = 0; i < skin.joints.size(); ++i) {
    if (skin.joints[i] == node) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

TEST(Skin, HasTheNamedJointsInOrderNestedFromHips) {
  const GltfFile& file = GltfFile::Built();
  const tinygltf::Model& model = file.Model();
  ASSERT_EQ(model.skins.size(), 1u);
  const tinygltf::Skin& skin = model.skins[0];
  // Stops the test on a mismatch, because the loop indexes both lists together.
  ASSERT_EQ(skin.joints.size(), kJoints.size());
  for (size_t i = 0; i < kJoints.size(); ++i) {
    const int node = skin.joints[i];
    EXPECT_EQ(model.nodes.at(static_cast<size_t>(node)).name, kJoints[i].first);
    // Hips has no parent listed in kJoints, so whatever node may hold it is left open.
    if (*kJoints[i].second != '\0') {
      EXPECT_EQ(ParentName(model, node), kJoints[i].second) << kJoints[i].first;
    }
  }
  EXPECT_EQ(skin.skeleton, file.Node("Hips"));
  for (const tinygltf::Node& node : model.nodes) {
    if (node.mesh >= 0) {
      // A node that carries a mesh but no skin would stay still while the joints move. Index 0 is
      // the only valid one, as the model has exactly one skin.
      EXPECT_EQ(node.skin, 0) << node.name;
    }
  }
}

// Left is the figure's own left: +x when it faces +z. The sides mirror each other.
TEST(Skin, PutsLeftJointsOnPlusXMirroringTheRight) {
  const GltfFile& file = GltfFile::Built();
  // The empty clip name asks for the bind pose, so the time has no effect.
  const std::vector<glm::mat4> bind = Posing::Nodes(file, "", 0.0f);
  for (const char* part :
       {"Shoulder", "UpperArm", "LowerArm", "Hand", "UpperLeg", "LowerLeg", "Foot"}) {
    const glm::vec3 left = Posing::Position(bind[file.Node(std::string("Left") + part)]);
    const glm::vec3 right = Posing::Position(bind[file.Node(std::string("Right") + part)]);
    // Being clearly off the middle matters: joints at x = 0 would pass the mirror check without
    // telling left from right.
    EXPECT_GT(left.x, 0.01f) << part;
    EXPECT_NEAR(right.x, -left.x, 1e-5f) << part;
    EXPECT_NEAR(right.y, left.y, 1e-5f) << part;
    EXPECT_NEAR(right.z, left.z, 1e-5f) << part;
  }
  const glm::vec3 hips = Posing::Position(bind[file.Node("Hips")]);
  EXPECT_NEAR(hips.x, 0.0f, 1e-5f);
  EXPECT_NEAR(hips.y, 0.0f, 0.1f);  // The pelvis, at the figure's middle.
  // Arms hang out from the body by 20 to 30 degrees.
  const glm::vec3 arm = Posing::Position(bind[file.Node("LeftHand")]) -
                        Posing::Position(bind[file.Node("LeftUpperArm")]);
  // Measures the angle from straight down, which is why y is negated. An arm vector of (0.2,
  // -0.45) gives about 24 degrees.
  const float degrees = glm::degrees(std::atan2(arm.x, -arm.y));
  EXPECT_GT(degrees, 20.0f);
  EXPECT_LT(degrees, 30.0f);
}

TEST(Skin, InverseBindMatricesUndoTheBindPose) {
  const GltfFile& file = GltfFile::Built();
  const tinygltf::Skin& skin = file.Model().skins[0];
  const std::vector<glm::mat4> bind = Posing::Nodes(file, "", 0.0f);
  const std::vector<glm::mat4> inverse = file.Read<glm::mat4>(skin.inverseBindMatrices);
  ASSERT_EQ(inverse.size(), skin.joints.size());
  for (size_t j = 0; j < inverse.size(); ++j) {
    // This is the matrix that skinning applies to a vertex for joint j. In the bind pose it has to
    // be the identity, or the mesh would deform before anything moves. Matrix j belongs to
    // skin.joints[j], not to node j.
    const glm::mat4 product = bind[static_cast<size_t>(skin.joints[j])] * inverse[j];
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) {
        // glm matrices are indexed column first; the identity reads the same either way.
        EXPECT_NEAR(product[c][r], c == r ? 1.0f : 0.0f, 1e-5f) << "joint " << j;
      }
    }
  }
}

TEST(Skin, WeighsEveryVertexToUpToFourJointsSummingToOne) {
  const GltfFile& file = GltfFile::Built();
  const size_t joints = file.Model().skins[0].joints.size();
  size_t vertices = 0;
  for (const tinygltf::Mesh& mesh : file.Model().meshes) {
    for (const tinygltf::Primitive& primitive : mesh.primitives) {
      const auto& jointAccessor =
          file.Model().accessors.at(static_cast<size_t>(primitive.attributes.at("JOINTS_0")));
      // Has to hold before the read below, which takes the indices as four single bytes per
      // vertex.
      ASSERT_EQ(jointAccessor.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
      const auto indices = file.Read<std::array<uint8_t, 4>>(primitive.attributes.at("JOINTS_0"));
      const auto weights = file.Read<glm::vec4>(primitive.attributes.at("WEIGHTS_0"));
      ASSERT_EQ(indices.size(), weights.size());
      for (size_t v = 0; v < weights.size(); ++v) {
        const glm::vec4 w = weights[v];
        ASSERT_NEAR(w.x + w.y + w.z + w.w, 1.0f, 1e-5f) << mesh.name << " vertex " << v;
        for (int k = 0; k < 4; ++k) {
          ASSERT_GE(w[k], 0.0f) << mesh.name << " vertex " << v;
          // Checked for slots of weight 0 as well, since a reader may look up the joint matrix
          // before multiplying by the weight.
          ASSERT_LT(indices[v][static_cast<size_t>(k)], joints) << mesh.name << " vertex " << v;
        }
      }
      vertices += weights.size();
    }
  }
  // Without a minimum count, a model with no meshes would pass the loops above untested.
  EXPECT_GT(vertices, 1000u);
}

// Hair and face features sliding over the skull would show at once: the head is one piece.
TEST(Skin, MovesHairAndFaceWithTheHeadAlone) {
  const GltfFile& file = GltfFile::Built();
  const tinygltf::Skin& skin = file.Model().skins[0];
  const int head = SkinIndex(skin, file.Node("Head"));
  // The head joint's bind height. Vertex positions are stored in the bind pose too, so the two can
  // be compared directly.
  const float jaw = Posing::Position(Posing::Nodes(file, "", 0.0f)[file.Node("Head")]).y;
  // Slots weighing no more than 1e-6 may name any joint, as they do not visibly move the vertex.
  auto rigid = [&](const std::array<uint8_t, 4>& j, const glm::vec4& w) {
    for (int k = 0; k < 4; ++k) {
      if (w[k] > 1e-6f && j[static_cast<size_t>(k)] != head) {
        return false;
      }
    }
    return true;
  };
  for (const char* name : {"Hair", "Face"}) {
    for (const tinygltf::Primitive& primitive : file.Mesh(name).primitives) {
      const auto positions = file.Read<glm::vec3>(primitive.attributes.at("POSITION"));
      const auto indices = file.Read<std::array<uint8_t, 4>>(primitive.attributes.at("JOINTS_0"));
      const auto weights = file.Read<glm::vec4>(primitive.attributes.at("WEIGHTS_0"));
      const bool skin = file.MaterialName(primitive.material) == "skin";
      for (size_t v = 0; v < positions.size(); ++v) {
        // Only the skin down the neck blends into the body.
        if (skin && std::string(name) == "Face" && positions[v].y < jaw + 0.04f) {
          continue;
        }
        ASSERT_TRUE(rigid(indices[v], weights[v]))
            << name << " " << file.MaterialName(primitive.material) << " vertex " << v;
      }
    }
  }
}
