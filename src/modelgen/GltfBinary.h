#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

namespace modelgen {

// The binary chunk of a model file and the buffer views and accessors that describe it. Every
// view starts on a 4-byte boundary; the gaps are zeros.
class GltfBinary {
 public:
  enum class Use { Other, Vertices, Indices };

  // Each returns the new accessor's index.
  int AddVec3(std::span<const glm::vec3> values, Use use, bool withBounds);
  int AddVec4(std::span<const glm::vec4> values, Use use);
  int AddQuat(std::span<const glm::quat> values);
  int AddJoints(std::span<const std::array<uint8_t, 4>> values);
  int AddScalars(std::span<const float> values, bool withBounds);
  int AddIndices(std::span<const uint32_t> values);
  int AddMat4(std::span<const glm::mat4> values);

  const std::vector<uint8_t>& Bytes() const { return bytes; }
  const nlohmann::json& Views() const { return views; }
  const nlohmann::json& Accessors() const { return accessors; }

  // The shortest decimal that reads back as `value` as a float, so the file's text is short and
  // a reader's floats equal the writer's.
  static double JsonNumber(float value);

 private:
  int AddView(const void* data, size_t size, Use use);
  int AddAccessor(int view, int componentType, size_t count, const char* type,
                  nlohmann::json bounds = nullptr);

  std::vector<uint8_t> bytes;
  nlohmann::json views = nlohmann::json::array();
  nlohmann::json accessors = nlohmann::json::array();
};

}  // namespace modelgen
