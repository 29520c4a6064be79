/*
 * Turns a model into the bytes of one binary glTF file. Each helper builds one section of the JSON
 * document, and those with bulk data hand their arrays to a shared GltfBinary and keep the
 * accessor index it returns. So the views, accessors and buffer length are read only once meshes,
 * skins and animations have been added. Nodes fixes the node numbering, and Skin and Animations
 * rely on it when they refer to joints.
 */
#include "modelgen/GlbWriter.h"

#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "modelgen/GltfBinary.h"

namespace modelgen {

namespace {

using nlohmann::json;

// PutU32 puts the low byte first, so 0x46546C67 comes out as 67 6C 54 46, which reads "glTF".
constexpr uint32_t kMagic = 0x46546C67;      // "glTF"
constexpr uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
constexpr uint32_t kBinChunk = 0x004E4942;   // "BIN\0"

json Number(float value) {
  return GltfBinary::JsonNumber(value);
}

json Vec3(const glm::vec3& v) {
  return json::array({Number(v.x), Number(v.y), Number(v.z)});
}

// The list keeps the model's order, because a primitive's `material` is written unchanged as an
// index into it.
json Materials(const Model& model) {
  json out = json::array();
  for (const Material& m : model.materials) {
    out.push_back(
        {{"name", m.name},
         {"pbrMetallicRoughness",
          {{"baseColorFactor", json::array({Number(m.baseColor.r), Number(m.baseColor.g),
                                            Number(m.baseColor.b), Number(m.baseColor.a)})},
           {"metallicFactor", 0},
           {"roughnessFactor", Number(m.roughness)}}}});
  }
  return out;
}

// All attributes of a primitive must have the same count in glTF, so `weights` needs one entry per
// vertex before the model gets here.
json Primitive(const MeshPrimitive& primitive, GltfBinary& binary) {
  const TriangleMesh& mesh = primitive.mesh;
  std::vector<std::array<uint8_t, 4>> joints;
  std::vector<glm::vec4> weights;
  for (const VertexWeights& w : primitive.weights) {
    joints.push_back(w.joints);
    weights.emplace_back(w.weights[0], w.weights[1], w.weights[2], w.weights[3]);
  }
  // Braced lists are evaluated left to right, so the accessors are numbered in a fixed order. The
  // format requires bounds for positions but not for normals.
  json attributes = {{"POSITION", binary.AddVec3(mesh.positions, GltfBinary::Use::Vertices, true)},
                     {"NORMAL", binary.AddVec3(mesh.normals, GltfBinary::Use::Vertices, false)},
                     {"JOINTS_0", binary.AddJoints(joints)},
                     {"WEIGHTS_0", binary.AddVec4(weights, GltfBinary::Use::Vertices)}};
  json out = {{"attributes", attributes},
              {"indices", binary.AddIndices(mesh.indices)},
              {"material", primitive.material},
              {"mode", 4}};
  // glTF has no empty arrays, so the key is left out when there is nothing to morph. Targets hold
  // offsets from the neutral positions, not positions.
  if (!primitive.targets.empty()) {
    json targets = json::array();
    for (const auto& deltas : primitive.targets) {
      targets.push_back({{"POSITION", binary.AddVec3(deltas, GltfBinary::Use::Vertices, true)}});
    }
    out["targets"] = targets;
  }
  return out;
}

json Meshes(const Model& model, GltfBinary& binary) {
  json out = json::array();
  for (const ModelMesh& mesh : model.meshes) {
    json primitives = json::array();
    for (const MeshPrimitive& primitive : mesh.primitives) {
      primitives.push_back(Primitive(primitive, binary));
    }
    json entry = {{"name", mesh.name}, {"primitives", primitives}};
    // The zero weights show the neutral shape by default. There must be as many names as each
    // primitive has targets: two names give the weights [0, 0].
    if (!mesh.targetNames.empty()) {
      entry["weights"] = json::array();
      for (size_t i = 0; i < mesh.targetNames.size(); ++i) {
        entry["weights"].push_back(0);
      }
      entry["extras"] = {{"targetNames", mesh.targetNames}};
    }
    out.push_back(entry);
  }
  return out;
}

// Node 0 is the model's root; joints follow in skin order, then one node per mesh.
constexpr int kFirstJointNode = 1;

// The root lists only joint 0 and the meshes, so joint 0 has to be the one joint without a parent;
// the others are reached through their parents' children.
json Nodes(const Model& model) {
  const Skeleton& skeleton = model.skeleton;
  const int firstMeshNode = kFirstJointNode + kJointCount;
  json nodes = json::array();
  json rootChildren = json::array({kFirstJointNode});
  for (size_t m = 0; m < model.meshes.size(); ++m) {
    rootChildren.push_back(firstMeshNode + static_cast<int>(m));
  }
  nodes.push_back({{"name", "Companion"}, {"children", rootChildren}});
  for (int j = 0; j < kJointCount; ++j) {
    const auto joint = static_cast<Joint>(j);
    const int parent = skeleton.Parent(joint);
    // The skeleton's positions are in the model's space, but a node's translation is relative to
    // its parent. With no rotations at rest a subtraction is enough: a joint at y = 0.93 under a
    // parent at 0.82 gets 0.11.
    const glm::vec3 local =
        skeleton.Position(joint) -
        (parent < 0 ? glm::vec3(0.0f) : skeleton.Position(static_cast<Joint>(parent)));
    json node = {{"name", std::string(JointName(joint))}, {"translation", Vec3(local)}};
    json children = json::array();
    for (int c = 0; c < kJointCount; ++c) {
      if (skeleton.Parent(static_cast<Joint>(c)) == j) {
        children.push_back(kFirstJointNode + c);
      }
    }
    if (!children.empty()) {
      node["children"] = children;
    }
    nodes.push_back(node);
  }
  for (size_t m = 0; m < model.meshes.size(); ++m) {
    nodes.push_back({{"name", model.meshes[m].name}, {"mesh", m}, {"skin", 0}});
  }
  return nodes;
}

// The joint numbers stored in the vertices index this `joints` list, not the nodes, so it must
// stay in Joint order, with the matrices in the same order.
json Skin(const Model& model, GltfBinary& binary) {
  std::vector<glm::mat4> inverseBind;
  json joints = json::array();
  for (int j = 0; j < kJointCount; ++j) {
    // Bind rotations are identities: the inverse bind matrix only undoes the joint's position.
    inverseBind.push_back(
        glm::translate(glm::mat4(1.0f), -model.skeleton.Position(static_cast<Joint>(j))));
    joints.push_back(kFirstJointNode + j);
  }
  return json::array({{{"name", "CompanionSkin"},
                       {"inverseBindMatrices", binary.AddMat4(inverseBind)},
                       {"joints", joints},
                       {"skeleton", kFirstJointNode}}});
}

// One time accessor serves every channel of a clip, so each rotation track and the hips' offsets
// need as many keys as `times`. The format requires bounds on those times.
json Animations(const Model& model, GltfBinary& binary) {
  json out = json::array();
  for (const AnimationClip& clip : model.clips) {
    const int input = binary.AddScalars(clip.times, true);
    json samplers = json::array();
    json channels = json::array();
    auto add = [&](int output, int node, const char* path) {
      // The channel goes in before its sampler, so `samplers.size()` is still the index that
      // sampler is about to get.
      channels.push_back(
          {{"sampler", samplers.size()}, {"target", {{"node", node}, {"path", path}}}});
      samplers.push_back({{"input", input}, {"output", output}, {"interpolation", "LINEAR"}});
    };
    for (int j = 0; j < kJointCount; ++j) {
      add(binary.AddQuat(clip.rotations[j]), kFirstJointNode + j, "rotation");
    }
    // An animated translation replaces the node's own, so the rest position is added in: a rest
    // height of 0.82 and an offset of -0.01 give 0.81. This takes the model-space position as the
    // local one, which holds only while Hips has no parent.
    std::vector<glm::vec3> hips;
    for (const glm::vec3& offset : clip.hipsOffsets) {
      hips.push_back(model.skeleton.Position(Joint::Hips) + offset);
    }
    add(binary.AddVec3(hips, GltfBinary::Use::Other, false), kFirstJointNode + Index(Joint::Hips),
        "translation");
    out.push_back({{"name", clip.name}, {"samplers", samplers}, {"channels", channels}});
  }
  return out;
}

// Shifting gives little-endian bytes on any host: 2 becomes 02 00 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
}

}  // namespace

std::vector<uint8_t> GlbWriter::Write(const Model& model) {
  GltfBinary binary;
  json document = {{"asset", {{"version", "2.0"}, {"generator", "companion-modelgen"}}},
                   {"scene", 0},
                   {"scenes", json::array({{{"name", "Companion"}, {"nodes", json::array({0})}}})},
                   {"materials", Materials(model)},
                   {"nodes", Nodes(model)}};
  document["meshes"] = Meshes(model, binary);
  document["skins"] = Skin(model, binary);
  document["animations"] = Animations(model, binary);
  // Padding comes before `byteLength` is set, so the length in the JSON equals the binary chunk's
  // length.
  std::vector<uint8_t> bin = binary.Bytes();
  while (bin.size() % 4 != 0) {
    bin.push_back(0);
  }
  document["buffers"] = json::array({{{"byteLength", bin.size()}}});
  document["bufferViews"] = binary.Views();
  document["accessors"] = binary.Accessors();

  // Dumped last, when every section is in. Chunks must end on a multiple of 4 bytes, and spaces
  // keep the padded text valid JSON: 1001 bytes grow to 1004.
  std::string text = document.dump();
  while (text.size() % 4 != 0) {
    text.push_back(' ');
  }
  std::vector<uint8_t> out;
  // A 12-byte file header, then 8 bytes of length and type before each chunk: 1004 bytes of text
  // and 400 of data make 1432. The total has to fit in 32 bits.
  const size_t total = 12 + 8 + text.size() + 8 + bin.size();
  out.reserve(total);
  PutU32(out, kMagic);
  PutU32(out, 2);
  PutU32(out, static_cast<uint32_t>(total));
  // A chunk's length counts its padding but not its own 8-byte header.
  PutU32(out, static_cast<uint32_t>(text.size()));
  PutU32(out, kJsonChunk);
  out.insert(out.end(), text.begin(), text.end());
  PutU32(out, static_cast<uint32_t>(bin.size()));
  PutU32(out, kBinChunk);
  out.insert(out.end(), bin.begin(), bin.end());
  return out;
}

}  // namespace modelgen
