/*
 * Turns a glTF file or GLB bytes into a SkinnedModel. tinygltf parses, Build assembles the
 * skeleton, meshes, bounds and clips, and Finish turns a refusal into an error text and a null
 * result. The skeleton comes first because ReadSkeleton reorders the joints: the map it fills,
 * skinToJoint, is what vertices and animation channels are translated through. Accessor data goes
 * through ReadFloats, and the helpers throw Malformed rather than return partial data. Positions,
 * rotations and matrices must all be mirrored in the same way, or skin, pose and clips would no
 * longer fit together.
 */
#include "platform/model/ModelLoader.h"

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

namespace platform {

namespace {

// What the GPU's skinning takes: the joint matrices are one uniform array.
constexpr size_t kMaxJoints = 64;
// A character, not a city: a bound on what a hostile file can make the app hold.
constexpr size_t kMaxVertices = 1'000'000;

// Thrown by the helpers when they refuse a file and caught only in Finish, which puts its text
// after "malformed: ".
struct Malformed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// glTF's front is +z, the scene's is -z: every point, direction and rotation is mirrored in z.
glm::vec3 Mirror(const glm::vec3& v) {
  return {v.x, v.y, -v.z};
}
// A mirror in z reverses turns about x and y and keeps those about z, hence the two changed signs.
glm::quat Mirror(const glm::quat& q) {
  return glm::quat(q.w, -q.x, -q.y, q.z);
}
// The flip is its own inverse, so mirroring a product of matrices equals multiplying the mirrored
// ones. In effect the z row and the z column change sign, and the element they share changes twice
// and stays.
glm::mat4 Mirror(const glm::mat4& m) {
  const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));
  return flip * m * flip;
}

// One accessor's elements as floats (normalized integers scaled to 0..1), `width` per element.
std::vector<float> ReadFloats(const tinygltf::Model& model, int index, int width) {
  // Attribute gives -1 for a name it does not find, so a required attribute that is absent ends
  // here.
  if (index < 0 || static_cast<size_t>(index) >= model.accessors.size()) {
    throw Malformed("an accessor that does not exist");
  }
  const tinygltf::Accessor& accessor = model.accessors[index];
  const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(accessor.type));
  const int componentSize =
      tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType));
  // The caller names the width it will index by: 1 for times and indices, 3 for vectors, 4 for
  // rotations, joints and weights, 16 for matrices.
  if (components != width || componentSize <= 0) {
    throw Malformed("an accessor of another type than its use");
  }
  // glTF lets an accessor omit its buffer view, but this reader takes values only from a buffer
  // and refuses such an accessor.
  if (accessor.bufferView < 0 ||
      static_cast<size_t>(accessor.bufferView) >= model.bufferViews.size()) {
    throw Malformed("an accessor without its buffer view");
  }
  const tinygltf::BufferView& view = model.bufferViews[accessor.bufferView];
  if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size()) {
    throw Malformed("a buffer view without its buffer");
  }
  const std::vector<unsigned char>& data = model.buffers[view.buffer].data;
  const size_t elementSize = static_cast<size_t>(components) * componentSize;
  // A zero stride means tightly packed. Positions interleaved with normals have elements of 12
  // bytes at a stride of 24.
  const size_t stride = view.byteStride != 0 ? view.byteStride : elementSize;
  const size_t count = accessor.count;
  // The limit is four million elements, set before the output is allocated.
  if (count > kMaxVertices * 4 || stride < elementSize) {
    throw Malformed("an accessor too large or with overlapping elements");
  }
  const size_t start = view.byteOffset + accessor.byteOffset;
  // The last element needs only its own bytes, not a full stride: three 12-byte elements at stride
  // 24 span 24 * 2 + 12 = 60 bytes, not 72. An empty accessor skips the test, since count - 1
  // would wrap.
  if (count > 0 && (start + stride * (count - 1) + elementSize > data.size() ||
                    accessor.byteOffset + stride * (count - 1) + elementSize > view.byteLength)) {
    throw Malformed("an accessor longer than its buffer");
  }
  std::vector<float> out(count * components);
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* element = data.data() + start + i * stride;
    for (int c = 0; c < components; ++c) {
      const unsigned char* at = element + static_cast<size_t>(c) * componentSize;
      float value = 0;
      switch (accessor.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
          // Copied rather than read through a cast pointer, because the bytes need not be aligned
          // for a float.
          std::memcpy(&value, at, sizeof value);
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          // A normalized 51 becomes 0.2. Joint numbers arrive through the same case without the
          // flag and keep their whole value.
          value = accessor.normalized ? at[0] / 255.0f : at[0];
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t v = 0;
          std::memcpy(&v, at, sizeof v);
          value = accessor.normalized ? v / 65535.0f : v;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
          uint32_t v = 0;
          std::memcpy(&v, at, sizeof v);
          // A float holds whole numbers exactly up to 16,777,216, well above kMaxVertices, so an
          // index that names a real vertex comes through unchanged.
          value = static_cast<float>(v);
          break;
        }
        default:
          throw Malformed("an accessor of a component type the app does not read");
      }
      // Only float components can fail this. Refusing them here keeps NaN out of the later
      // comparisons, such as the sorted test on key times and the bounds.
      if (!std::isfinite(value)) {
        throw Malformed("a value that is not a number");
      }
      out[i * components + c] = value;
    }
  }
  return out;
}

// Returns a triangle list in either case. Without an index accessor the vertices are taken in
// order, so six vertices give 0 to 5, two triangles.
std::vector<uint32_t> ReadIndices(const tinygltf::Model& model, int index, size_t vertices) {
  std::vector<uint32_t> indices;
  if (index < 0) {
    indices.resize(vertices);
    for (size_t i = 0; i < vertices; ++i) {
      indices[i] = static_cast<uint32_t>(i);
    }
  } else {
    for (float value : ReadFloats(model, index, 1)) {
      indices.push_back(static_cast<uint32_t>(value));
    }
  }
  if (indices.size() % 3 != 0) {
    throw Malformed("a triangle list whose length is not a multiple of three");
  }
  // Applies to the generated list as well, where it cannot fail; from here on each index names a
  // vertex of this primitive.
  for (uint32_t i : indices) {
    if (i >= vertices) {
      throw Malformed("an index beyond the vertices");
    }
  }
  // The mirror in z keeps the order: a camera looking at the front sees it from the mirrored
  // side too, so a face counter-clockwise in glTF is counter-clockwise on the screen.
  return indices;
}

// The division by three leaves no remainder, because ReadFloats was asked for three floats per
// element. With the mirror, (1, 2, 3) becomes (1, 2, -3).
std::vector<glm::vec3> ReadVec3(const tinygltf::Model& model, int index, bool mirror) {
  const std::vector<float> floats = ReadFloats(model, index, 3);
  std::vector<glm::vec3> out(floats.size() / 3);
  for (size_t i = 0; i < out.size(); ++i) {
    const glm::vec3 v(floats[3 * i], floats[3 * i + 1], floats[3 * i + 2]);
    out[i] = mirror ? Mirror(v) : v;
  }
  return out;
}

// The -1 for an absent name is the value glTF indices use for "none" in tinygltf, so callers can
// test it for optional data or pass it on to ReadFloats, which refuses it.
int Attribute(const std::map<std::string, int>& attributes, const char* name) {
  const auto it = attributes.find(name);
  return it != attributes.end() ? it->second : -1;
}

// A node gives its transform either as one matrix or as separate parts; parts the file leaves out
// keep the defaults of JointPose. The mirror comes last so that both forms share it.
JointPose LocalPose(const tinygltf::Node& node) {
  JointPose pose;
  if (node.matrix.size() == 16) {
    glm::mat4 m;
    for (int i = 0; i < 16; ++i) {
      // Both glTF and glm store matrices by column, so the sixteen numbers are copied in order
      // without a transpose.
      glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<size_t>(i)]);
    }
    glm::vec3 skew;
    glm::vec4 perspective;
    glm::decompose(m, pose.scale, pose.rotation, pose.translation, skew, perspective);
  } else {
    if (node.translation.size() == 3) {
      pose.translation = glm::vec3(node.translation[0], node.translation[1], node.translation[2]);
    }
    if (node.rotation.size() == 4) {
      // glTF stores a quaternion as x, y, z, w, while this glm constructor takes w first.
      pose.rotation = glm::normalize(
          glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                    static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
    }
    if (node.scale.size() == 3) {
      pose.scale = glm::vec3(node.scale[0], node.scale[1], node.scale[2]);
    }
  }
  // Scale is left alone: a scale along the axes is the same after a mirror in z.
  pose.translation = Mirror(pose.translation);
  pose.rotation = Mirror(pose.rotation);
  return pose;
}

// The skin's joints with parents before children; `order[i]` is the skin's joint index of
// joint i.
Skeleton ReadSkeleton(const tinygltf::Model& model, const tinygltf::Skin& skin,
                      std::vector<int>& skinToJoint) {
  const size_t count = skin.joints.size();
  if (count == 0 || count > kMaxJoints) {
    throw Malformed("a skin of no joints or of more than the app can draw");
  }
  // glTF lists only children, so the parent links are built by turning those lists round. A node
  // without a parent keeps -1, and one listed under two parents keeps the later.
  std::vector<int> parentNode(model.nodes.size(), -1);
  for (size_t n = 0; n < model.nodes.size(); ++n) {
    for (int child : model.nodes[n].children) {
      if (child < 0 || static_cast<size_t>(child) >= model.nodes.size()) {
        throw Malformed("a node's child that does not exist");
      }
      parentNode[static_cast<size_t>(child)] = static_cast<int>(n);
    }
  }
  std::map<int, int> skinIndexOfNode;
  for (size_t i = 0; i < count; ++i) {
    const int node = skin.joints[i];
    // The emplace fails when the node is already in the map, which is how a joint listed twice is
    // noticed.
    if (node < 0 || static_cast<size_t>(node) >= model.nodes.size() ||
        !skinIndexOfNode.emplace(node, static_cast<int>(i)).second) {
      throw Malformed("a joint that is not a node, or twice");
    }
  }
  // A joint's parent is its nearest ancestor that is a joint.
  std::vector<int> parentSkinIndex(count, -1);
  for (size_t i = 0; i < count; ++i) {
    int up = parentNode[static_cast<size_t>(skin.joints[i])];
    // No path without a loop is longer than the number of nodes, so the step limit ends the climb
    // when the file's nodes form a ring. A joint that meets no other joint on the way keeps -1 and
    // becomes a root.
    for (size_t steps = 0; up >= 0 && steps < model.nodes.size(); ++steps) {
      const auto it = skinIndexOfNode.find(up);
      if (it != skinIndexOfNode.end()) {
        parentSkinIndex[i] = it->second;
        break;
      }
      up = parentNode[static_cast<size_t>(up)];
    }
  }
  // glTF takes the identity for each joint when the skin gives no inverse bind matrices.
  std::vector<glm::mat4> inverseBinds(count, glm::mat4(1.0f));
  if (skin.inverseBindMatrices >= 0) {
    const std::vector<float> floats = ReadFloats(model, skin.inverseBindMatrices, 16);
    if (floats.size() != count * 16) {
      throw Malformed("inverse bind matrices not one per joint");
    }
    for (size_t i = 0; i < count; ++i) {
      std::memcpy(glm::value_ptr(inverseBinds[i]), floats.data() + 16 * i, 16 * sizeof(float));
    }
  }
  // Parents first: joints are taken in rounds, each of those whose parent is already placed.
  skinToJoint.assign(count, -1);
  std::vector<Skeleton::Joint> joints;
  // For a skin listing hand, arm, root, the first round places only root as 0, the second arm as 1
  // and the third hand as 2, so skinToJoint ends as {2, 1, 0}.
  while (joints.size() < count) {
    const size_t placed = joints.size();
    for (size_t i = 0; i < count; ++i) {
      const int parent = parentSkinIndex[i];
      // Skips a joint that is already placed, and one whose parent still waits for a later round.
      if (skinToJoint[i] >= 0 || (parent >= 0 && skinToJoint[static_cast<size_t>(parent)] < 0)) {
        continue;
      }
      const tinygltf::Node& node = model.nodes[static_cast<size_t>(skin.joints[i])];
      Skeleton::Joint joint;
      joint.name = node.name;
      // The parent is translated into the new numbering too, so its index is lower than the
      // joint's own and one forward pass can resolve all poses.
      joint.parent = parent >= 0 ? skinToJoint[static_cast<size_t>(parent)] : -1;
      joint.rest = LocalPose(node);
      // Mirrored like the rest pose and the vertices; left in glTF's space it would not cancel the
      // joint's own bind transform.
      joint.inverseBind = Mirror(inverseBinds[i]);
      skinToJoint[i] = static_cast<int>(joints.size());
      joints.push_back(std::move(joint));
    }
    // A round that places nothing would repeat forever: the joints left all wait for one another.
    if (joints.size() == placed) {
      throw Malformed("joints whose parents form a loop");
    }
  }
  return Skeleton(std::move(joints));
}

// Needs the finished skinToJoint, and `targets`, the morph target count of the mesh's first
// primitive. Positions, normals, joints and weights are required; indices, material and the parts
// of a morph target are optional.
SkinnedModel::Primitive ReadPrimitive(const tinygltf::Model& model,
                                      const tinygltf::Primitive& source,
                                      const std::vector<int>& skinToJoint, size_t targets) {
  // A mode of -1 is tinygltf's "not set", and glTF's default is triangles.
  if (source.mode != TINYGLTF_MODE_TRIANGLES && source.mode != -1) {
    throw Malformed("a primitive that is not a list of triangles");
  }
  SkinnedModel::Primitive primitive;
  primitive.positions = ReadVec3(model, Attribute(source.attributes, "POSITION"), true);
  const size_t vertices = primitive.positions.size();
  if (vertices == 0 || vertices > kMaxVertices) {
    throw Malformed("a primitive of no vertices or of too many");
  }
  primitive.normals = ReadVec3(model, Attribute(source.attributes, "NORMAL"), true);
  const std::vector<float> joints = ReadFloats(model, Attribute(source.attributes, "JOINTS_0"), 4);
  const std::vector<float> weights =
      ReadFloats(model, Attribute(source.attributes, "WEIGHTS_0"), 4);
  // The loop below indexes joints and weights by vertex, four floats each, so the lengths must
  // agree before it runs.
  if (primitive.normals.size() != vertices || joints.size() != vertices * 4 ||
      weights.size() != vertices * 4) {
    throw Malformed("a primitive whose attributes differ in length");
  }
  // A second set of joints is refused rather than dropped, since the first four weights alone
  // would deform the vertex differently.
  if (Attribute(source.attributes, "JOINTS_1") >= 0) {
    throw Malformed("a vertex on more than four joints");
  }
  primitive.joints.resize(vertices);
  primitive.weights.resize(vertices);
  for (size_t v = 0; v < vertices; ++v) {
    glm::vec4 w(weights[4 * v], weights[4 * v + 1], weights[4 * v + 2], weights[4 * v + 3]);
    const float sum = w.x + w.y + w.z + w.w;
    // The sum is a divisor below, so it must be above zero. Written as a negated test, it would
    // also refuse a NaN.
    if (!(sum > 0) || w.x < 0 || w.y < 0 || w.z < 0 || w.w < 0) {
      throw Malformed("a vertex without joint weights");
    }
    // Scaled to add up to one: (2, 1, 1, 0) becomes (0.5, 0.25, 0.25, 0).
    primitive.weights[v] = w / sum;
    for (int c = 0; c < 4; ++c) {
      const auto skinIndex = static_cast<size_t>(joints[4 * v + c]);
      // Checked for all four slots, also those of weight zero, because each is looked up in the
      // map.
      if (skinIndex >= skinToJoint.size()) {
        throw Malformed("a vertex on a joint the skin does not have");
      }
      // The file numbers joints by the skin's list, the skeleton by its parents-first order. With
      // a map of {2, 1, 0}, a vertex on skin joint 0 is stored on joint 2. At most kMaxJoints
      // joints exist, so sixteen bits are enough.
      primitive.joints[v][c] = static_cast<uint16_t>(skinToJoint[skinIndex]);
    }
  }
  primitive.indices = ReadIndices(model, source.indices, vertices);
  // Primitives of one mesh share its target names, so target t must mean the same shape in each of
  // them.
  if (source.targets.size() != targets) {
    throw Malformed("a primitive whose morph targets are not its mesh's");
  }
  for (const auto& target : source.targets) {
    const int positions = Attribute(target, "POSITION");
    const int normals = Attribute(target, "NORMAL");
    // A target that moves no positions still gets an empty entry, and likewise for normals, so
    // both lists stay indexed by target. The offsets are mirrored like the points they are added
    // to.
    primitive.morphPositions.push_back(positions >= 0 ? ReadVec3(model, positions, true)
                                                      : std::vector<glm::vec3>{});
    primitive.morphNormals.push_back(normals >= 0 ? ReadVec3(model, normals, true)
                                                  : std::vector<glm::vec3>{});
    if ((!primitive.morphPositions.back().empty() &&
         primitive.morphPositions.back().size() != vertices) ||
        (!primitive.morphNormals.back().empty() &&
         primitive.morphNormals.back().size() != vertices)) {
      throw Malformed("a morph target of another length than its primitive");
    }
  }
  // A negative index means no material, and the primitive keeps its default look.
  if (source.material >= 0) {
    if (static_cast<size_t>(source.material) >= model.materials.size()) {
      throw Malformed("a material that does not exist");
    }
    const tinygltf::Material& material = model.materials[static_cast<size_t>(source.material)];
    primitive.material = material.name;
    const auto& colour = material.pbrMetallicRoughness.baseColorFactor;
    if (colour.size() == 4) {
      primitive.baseColor = glm::vec4(colour[0], colour[1], colour[2], colour[3]);
    }
    primitive.roughness = static_cast<float>(material.pbrMetallicRoughness.roughnessFactor);
    primitive.doubleSided = material.doubleSided;
  }
  return primitive;
}

// Reads the names from the mesh's extras, where exporters commonly put them. An entry that is not
// a string becomes an empty name instead of being skipped, so later names keep their index.
std::vector<std::string> TargetNames(const tinygltf::Mesh& mesh) {
  std::vector<std::string> names;
  if (mesh.extras.Has("targetNames")) {
    const tinygltf::Value& list = mesh.extras.Get("targetNames");
    for (size_t i = 0; list.IsArray() && i < list.ArrayLen(); ++i) {
      names.push_back(list.Get(static_cast<int>(i)).IsString()
                          ? list.Get(static_cast<int>(i)).Get<std::string>()
                          : "");
    }
  }
  return names;
}

// Keeps the channels that move a joint of the skin, with their values mirrored as LocalPose
// mirrors the rest pose. Channels for other nodes, other paths such as morph weights, or a sampler
// that does not exist are passed over; a kept channel with unusable keys refuses the whole file.
std::shared_ptr<const AnimationClip> ReadClip(const tinygltf::Model& model,
                                              const tinygltf::Animation& animation,
                                              const std::map<int, int>& jointOfNode) {
  std::vector<AnimationClip::Channel> channels;
  float length = 0;
  for (const tinygltf::AnimationChannel& source : animation.channels) {
    const auto joint = jointOfNode.find(source.target_node);
    if (joint == jointOfNode.end() || source.sampler < 0 ||
        static_cast<size_t>(source.sampler) >= animation.samplers.size()) {
      continue;
    }
    AnimationClip::Channel channel;
    channel.joint = joint->second;
    int width = 3;
    if (source.target_path == "translation") {
      channel.path = AnimationClip::Path::Translation;
    } else if (source.target_path == "rotation") {
      channel.path = AnimationClip::Path::Rotation;
      width = 4;
    } else if (source.target_path == "scale") {
      channel.path = AnimationClip::Path::Scale;
    } else {
      continue;
    }
    const tinygltf::AnimationSampler& sampler =
        animation.samplers[static_cast<size_t>(source.sampler)];
    channel.times = ReadFloats(model, sampler.input, 1);
    const std::vector<float> values = ReadFloats(model, sampler.output, width);
    const bool cubic = sampler.interpolation == "CUBICSPLINE";
    channel.step = sampler.interpolation == "STEP";
    const size_t perKey = cubic ? 3 : 1;
    // Five cubic rotation keys need 5 * 3 * 4 = 60 floats, five linear ones 20. Times must not
    // decrease, which also makes the last one the channel's greatest.
    if (channel.times.empty() || values.size() != channel.times.size() * perKey * width ||
        !std::is_sorted(channel.times.begin(), channel.times.end())) {
      throw Malformed("an animation channel whose keys and values do not match");
    }
    // For key 2 of a cubic rotation the value starts at float (2 * 3 + 1) * 4 = 28, just past the
    // in-tangent.
    for (size_t k = 0; k < channel.times.size(); ++k) {
      // A cubic key holds its in-tangent, value and out-tangent: the value is taken.
      const float* v = values.data() + (k * perKey + (cubic ? 1 : 0)) * width;
      glm::vec4 value(v[0], v[1], v[2], width == 4 ? v[3] : 0.0f);
      if (channel.path == AnimationClip::Path::Translation) {
        value = glm::vec4(Mirror(glm::vec3(value)), 0.0f);
      } else if (channel.path == AnimationClip::Path::Rotation) {
        // The same signs as the quaternion Mirror, written out because the value here is a plain
        // x, y, z, w vector.
        value = glm::vec4(-value.x, -value.y, value.z, value.w);
      }
      channel.values.push_back(value);
    }
    // The clip lasts as long as its longest kept channel; with none kept its length is 0.
    length = std::max(length, channel.times.back());
    channels.push_back(std::move(channel));
  }
  return std::make_shared<AnimationClip>(animation.name, length, std::move(channels));
}

// Takes only the file's first skin and the meshes drawn with it. Whatever it refuses leaves by
// exception, so a returned model has a skeleton and at least one mesh.
std::shared_ptr<const SkinnedModel> Build(const tinygltf::Model& model) {
  if (model.skins.empty()) {
    throw Malformed("no skin");
  }
  auto out = std::make_shared<SkinnedModel>();
  std::vector<int> skinToJoint;
  out->skeleton = ReadSkeleton(model, model.skins[0], skinToJoint);
  // Animation channels name nodes, not joints, so they need a map of their own from node to
  // skeleton joint.
  std::map<int, int> jointOfNode;
  for (size_t i = 0; i < model.skins[0].joints.size(); ++i) {
    jointOfNode[model.skins[0].joints[i]] = skinToJoint[i];
  }
  size_t vertices = 0;
  for (const tinygltf::Node& node : model.nodes) {
    // Nodes without a mesh, and meshes that are unskinned or on another skin, are skipped. A mesh
    // that two nodes use is read once for each and counts twice towards the vertex limit.
    if (node.mesh < 0 || node.skin != 0) {
      continue;
    }
    if (static_cast<size_t>(node.mesh) >= model.meshes.size()) {
      throw Malformed("a node's mesh that does not exist");
    }
    const tinygltf::Mesh& source = model.meshes[static_cast<size_t>(node.mesh)];
    SkinnedModel::Mesh mesh;
    mesh.name = source.name;
    mesh.targetNames = TargetNames(source);
    const size_t targets = source.primitives.empty() ? 0 : source.primitives[0].targets.size();
    // Pads missing names with empty ones and drops surplus ones, so there is one name per target.
    mesh.targetNames.resize(targets);
    for (const tinygltf::Primitive& primitive : source.primitives) {
      mesh.primitives.push_back(ReadPrimitive(model, primitive, skinToJoint, targets));
      vertices += mesh.primitives.back().positions.size();
      // ReadPrimitive limits a single primitive; this limits the sum over all meshes, tested after
      // each so that reading stops early.
      if (vertices > kMaxVertices) {
        throw Malformed("more vertices than a character has");
      }
    }
    out->meshes.push_back(std::move(mesh));
  }
  if (out->meshes.empty()) {
    throw Malformed("no skinned mesh");
  }
  // The first point starts both corners, so the box does not stretch to include the origin. It
  // covers the mirrored positions as stored, before any pose or morph.
  bool first = true;
  for (const auto& mesh : out->meshes) {
    for (const auto& primitive : mesh.primitives) {
      for (const glm::vec3& p : primitive.positions) {
        out->boundsMin = first ? p : glm::min(out->boundsMin, p);
        out->boundsMax = first ? p : glm::max(out->boundsMax, p);
        first = false;
      }
    }
  }
  for (const tinygltf::Animation& animation : model.animations) {
    out->clips.push_back(ReadClip(model, animation, jointOfNode));
  }
  return out;
}

// Images are not decoded: the models' materials are plain colours.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
  // Reports success without storing any pixels; on false tinygltf would fail the whole load.
  return true;
}

// The shared end of both loaders. `error` must point to a string and is written only when the
// result is null. Exceptions other than Malformed, such as running out of memory, pass through to
// the caller.
std::shared_ptr<const SkinnedModel> Finish(bool parsed, const tinygltf::Model& model,
                                           const std::string& parseError, std::string* error) {
  if (!parsed) {
    *error = "malformed: " + (parseError.empty() ? std::string("not glTF") : parseError);
    return nullptr;
  }
  try {
    return Build(model);
  } catch (const Malformed& e) {
    *error = std::string("malformed: ") + e.what();
    return nullptr;
  }
}

}  // namespace

std::shared_ptr<const SkinnedModel> ModelLoader::Load(const std::filesystem::path& file,
                                                      std::string* error) {
  std::error_code code;
  // The overload with an error code does not throw, so a path that cannot be examined is reported
  // as missing, just like a directory.
  if (!std::filesystem::is_regular_file(file, code)) {
    *error = "missing: " + file.string();
    return nullptr;
  }
  tinygltf::TinyGLTF loader;
  // Must be set before the load call, as tinygltf calls it while parsing.
  loader.SetImageLoader(SkipImage, nullptr);
  tinygltf::Model model;
  std::string parseError;
  std::string warning;
  // The extension alone picks the parser: ".glb" is read as binary, anything else as JSON text.
  const bool binary = file.extension() == ".glb";
  const bool parsed = binary
                          ? loader.LoadBinaryFromFile(&model, &parseError, &warning, file.string())
                          : loader.LoadASCIIFromFile(&model, &parseError, &warning, file.string());
  return Finish(parsed, model, parseError, error);
}

// For a model already in memory. Only the binary form is accepted, and the bytes need to live only
// for the duration of the call, since tinygltf copies buffer data into its model.
std::shared_ptr<const SkinnedModel> ModelLoader::FromBinary(std::string_view bytes,
                                                            std::string* error) {
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(SkipImage, nullptr);
  tinygltf::Model model;
  std::string parseError;
  std::string warning;
  const bool parsed = loader.LoadBinaryFromMemory(
      &model, &parseError, &warning, reinterpret_cast<const unsigned char*>(bytes.data()),
      static_cast<unsigned int>(bytes.size()), "");
  return Finish(parsed, model, parseError, error);
}

}  // namespace platform
