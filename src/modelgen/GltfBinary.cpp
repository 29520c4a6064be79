/*
 * Packs arrays into one growing byte buffer and describes them in glTF's terms. Each typed Add
 * function lays its values out as the format wants them, AddView appends the bytes, and
 * AddAccessor records their type and count and returns the index the JSON refers to. Bytes, views
 * and accessors only grow, so indices already given out stay valid, and the order of the calls
 * decides the file's layout.
 */
#include "modelgen/GltfBinary.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace modelgen {

namespace {

constexpr int kUnsignedByte = 5121;
constexpr int kUnsignedInt = 5125;
constexpr int kFloat = 5126;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

// Flat index modulo N picks the component: with N = 3, index 4 is the second vector's y. The
// vectors (1, 5, 2) and (3, -1, 2) give min [1, -1, 2] and max [3, 5, 2].
template <int N>
nlohmann::json AccessorBounds(std::span<const float> flat) {
  std::array<float, N> lo;
  std::array<float, N> hi;
  lo.fill(std::numeric_limits<float>::max());
  hi.fill(std::numeric_limits<float>::lowest());
  for (size_t i = 0; i < flat.size(); ++i) {
    lo[i % N] = std::min(lo[i % N], flat[i]);
    hi[i % N] = std::max(hi[i % N], flat[i]);
  }
  nlohmann::json min = nlohmann::json::array();
  nlohmann::json max = nlohmann::json::array();
  for (int c = 0; c < N; ++c) {
    min.push_back(GltfBinary::JsonNumber(lo[c]));
    max.push_back(GltfBinary::JsonNumber(hi[c]));
  }
  return {{"min", min}, {"max", max}};
}

}  // namespace

// Gives the double that prints with the float's shortest exact digits. Widening 0.1f directly
// would print 0.10000000149011612; going through text gives 0.1, which still reads back as the
// same float.
double GltfBinary::JsonNumber(float value) {
  if (value == 0.0f) {
    return 0.0;  // No negative zero in the text.
  }
  char text[32];
  // `to_chars` writes no terminator, so one byte is held back for the one `strtod` needs.
  const auto result = std::to_chars(text, text + sizeof text - 1, value);
  *result.ptr = '\0';
  return std::strtod(text, nullptr);
}

// Padding goes in before the data, so every view starts on a multiple of 4, as floats and 32-bit
// indices need: after 10 bytes, two zeros are added and the offset is 12. Values are copied in the
// host's byte order, which has to be little-endian to match the format.
int GltfBinary::AddView(const void* data, size_t size, Use use) {
  while (bytes.size() % 4 != 0) {
    bytes.push_back(0);
  }
  const size_t offset = bytes.size();
  bytes.resize(offset + size);
  // An empty array may have a null pointer, which `memcpy` must not be given even for zero bytes.
  if (size > 0) {
    std::memcpy(bytes.data() + offset, data, size);
  }
  nlohmann::json view = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}};
  // Only vertex and index data name a GPU buffer target; animation keys and matrices go without
  // one.
  if (use == Use::Vertices) {
    view["target"] = kArrayBuffer;
  } else if (use == Use::Indices) {
    view["target"] = kElementArrayBuffer;
  }
  views.push_back(view);
  return static_cast<int>(views.size()) - 1;
}

// `count` is in whole elements, not floats or bytes. Null bounds leave `min` and `max` out.
int GltfBinary::AddAccessor(int view, int componentType, size_t count, const char* type,
                            nlohmann::json bounds) {
  nlohmann::json accessor = {
      {"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}};
  if (!bounds.is_null()) {
    accessor["min"] = bounds["min"];
    accessor["max"] = bounds["max"];
  }
  accessors.push_back(accessor);
  return static_cast<int>(accessors.size()) - 1;
}

// Flattening packs the floats tightly whatever glm's own layout: two vectors make 24 bytes with a
// count of 2.
int GltfBinary::AddVec3(std::span<const glm::vec3> values, Use use, bool withBounds) {
  std::vector<float> flat;
  flat.reserve(values.size() * 3);
  for (const glm::vec3& v : values) {
    flat.insert(flat.end(), {v.x, v.y, v.z});
  }
  const int view = AddView(flat.data(), flat.size() * sizeof(float), use);
  return AddAccessor(view, kFloat, values.size(), "VEC3",
                     withBounds ? AccessorBounds<3>(flat) : nlohmann::json(nullptr));
}

int GltfBinary::AddVec4(std::span<const glm::vec4> values, Use use) {
  std::vector<float> flat;
  flat.reserve(values.size() * 4);
  for (const glm::vec4& v : values) {
    flat.insert(flat.end(), {v.x, v.y, v.z, v.w});
  }
  const int view = AddView(flat.data(), flat.size() * sizeof(float), use);
  return AddAccessor(view, kFloat, values.size(), "VEC4");
}

int GltfBinary::AddQuat(std::span<const glm::quat> values) {
  std::vector<float> flat;
  flat.reserve(values.size() * 4);
  for (const glm::quat& q : values) {
    flat.insert(flat.end(), {q.x, q.y, q.z, q.w});  // The file's order: x, y, z, w.
  }
  const int view = AddView(flat.data(), flat.size() * sizeof(float), Use::Other);
  return AddAccessor(view, kFloat, values.size(), "VEC4");
}

// Four bytes per vertex are already tightly packed and aligned, so they are copied without
// flattening.
int GltfBinary::AddJoints(std::span<const std::array<uint8_t, 4>> values) {
  const int view = AddView(values.data(), values.size() * 4, Use::Vertices);
  return AddAccessor(view, kUnsignedByte, values.size(), "VEC4");
}

int GltfBinary::AddScalars(std::span<const float> values, bool withBounds) {
  const int view = AddView(values.data(), values.size() * sizeof(float), Use::Other);
  return AddAccessor(view, kFloat, values.size(), "SCALAR",
                     withBounds ? AccessorBounds<1>(values) : nlohmann::json(nullptr));
}

int GltfBinary::AddIndices(std::span<const uint32_t> values) {
  const int view = AddView(values.data(), values.size() * sizeof(uint32_t), Use::Indices);
  return AddAccessor(view, kUnsignedInt, values.size(), "SCALAR");
}

// Columns go one after another, as glTF stores matrices, so a translation lands in elements 12 to
// 14 of the 16.
int GltfBinary::AddMat4(std::span<const glm::mat4> values) {
  std::vector<float> flat;
  flat.reserve(values.size() * 16);
  for (const glm::mat4& m : values) {
    for (int column = 0; column < 4; ++column) {
      for (int row = 0; row < 4; ++row) {
        flat.push_back(m[column][row]);
      }
    }
  }
  const int view = AddView(flat.data(), flat.size() * sizeof(float), Use::Other);
  return AddAccessor(view, kFloat, values.size(), "MAT4");
}

}  // namespace modelgen
