/*
 * Rebuilds what a viewer would show from the file's raw data: morphed vertex positions, and node
 * transforms in the model's frame. Nodes starts from the stored translations and rotations, lets a
 * clip's channels replace some of them, then multiplies down from the roots. The class keeps no
 * state, so each call reads its accessors again.
 */
#include "Posing.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

std::vector<glm::vec3> Posing::Morphed(const GltfFile& file, const tinygltf::Primitive& primitive,
                                       std::span<const float> weights) {
  std::vector<glm::vec3> positions = file.Read<glm::vec3>(primitive.attributes.at("POSITION"));
  // Stops at the shorter of the two lists: targets without a weight count as 0 and surplus weights
  // are ignored.
  for (size_t t = 0; t < primitive.targets.size() && t < weights.size(); ++t) {
    const std::vector<glm::vec3> deltas = file.Read<glm::vec3>(primitive.targets[t].at("POSITION"));
    for (size_t i = 0; i < positions.size(); ++i) {
      positions[i] += deltas[i] * weights[t];
    }
  }
  return positions;
}

std::vector<glm::mat4> Posing::Nodes(const GltfFile& file, std::string_view clip, float time) {
  const tinygltf::Model& model = file.Model();
  const size_t count = model.nodes.size();
  std::vector<glm::vec3> translation(count, glm::vec3(0.0f));
  std::vector<glm::quat> rotation(count, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  std::vector<int> parent(count, -1);
  for (size_t i = 0; i < count; ++i) {
    const tinygltf::Node& node = model.nodes[i];
    if (node.translation.size() == 3) {
      translation[i] = glm::vec3(node.translation[0], node.translation[1], node.translation[2]);
    }
    if (node.rotation.size() == 4) {
      // glTF stores a quaternion as x, y, z, w, while the glm constructor takes w first.
      rotation[i] =
          glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                    static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
    }
    for (int child : node.children) {
      // glTF lists children only, so the links are turned round here; -1 remains for a root.
      parent[static_cast<size_t>(child)] = static_cast<int>(i);
    }
  }
  // Nodes or properties that no channel drives keep their bind values.
  if (!clip.empty()) {
    const tinygltf::Animation& animation = file.Animation(clip);
    for (const tinygltf::AnimationChannel& channel : animation.channels) {
      const tinygltf::AnimationSampler& sampler =
          animation.samplers[static_cast<size_t>(channel.sampler)];
      const std::vector<float> times = file.Read<float>(sampler.input);
      size_t k = 0;
      // Stops at the last but one key so that k + 1 stays valid, which takes a track of two keys
      // or more. With keys 0, 0.5, 1 and time 0.7, k becomes 1 and u is 0.4. Times outside the
      // track clamp to its first or last key.
      while (k + 2 < times.size() && times[k + 1] <= time) {
        ++k;
      }
      const float u = std::clamp((time - times[k]) / (times[k + 1] - times[k]), 0.0f, 1.0f);
      const size_t node = static_cast<size_t>(channel.target_node);
      if (channel.target_path == "rotation") {
        const std::vector<glm::vec4> values = file.Read<glm::vec4>(sampler.output);
        const glm::quat a(values[k].w, values[k].x, values[k].y, values[k].z);
        const glm::quat b(values[k + 1].w, values[k + 1].x, values[k + 1].y, values[k + 1].z);
        rotation[node] = glm::normalize(glm::slerp(a, b, u));
      } else if (channel.target_path == "translation") {
        const std::vector<glm::vec3> values = file.Read<glm::vec3>(sampler.output);
        translation[node] = values[k] + (values[k + 1] - values[k]) * u;
      }
    }
  }
  std::vector<glm::mat4> world(count);
  std::vector<bool> done(count, false);
  // Parents come first whatever the nodes' order: resolve each chain from its root.
  for (size_t i = 0; i < count; ++i) {
    std::vector<size_t> chain;
    for (int n = static_cast<int>(i); n >= 0 && !done[static_cast<size_t>(n)];
         n = parent[static_cast<size_t>(n)]) {
      // Collects the node and its unresolved ancestors, child first, so the loop below walks it
      // backwards. If node 0 is a child of root 2, the chain is 0, 2 and 2 is resolved first; when
      // i reaches 2 its chain is empty. This ends only because the nodes form trees.
      chain.push_back(static_cast<size_t>(n));
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const glm::mat4 local =
          glm::translate(glm::mat4(1.0f), translation[*it]) * glm::mat4_cast(rotation[*it]);
      world[*it] = parent[*it] < 0 ? local : world[static_cast<size_t>(parent[*it])] * local;
      done[*it] = true;
    }
  }
  return world;
}
