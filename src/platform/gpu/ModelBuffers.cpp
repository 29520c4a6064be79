/*
 * Uploads a skinned model once, as static buffers, and records the attribute layout in one vertex
 * array per primitive. A drawer then needs only to bind a primitive's vertex array and draw its
 * indexCount indices. The attribute locations set here have to match those of the vertex shader.
 */
#include "platform/gpu/ModelBuffers.h"

#include <GLES3/gl3.h>

namespace platform::gpu {

namespace {

template <class T>
unsigned Upload(const std::vector<T>& values, GLenum target) {
  unsigned buffer = 0;
  glGenBuffers(1, &buffer);
  glBindBuffer(target, buffer);
  glBufferData(target, static_cast<GLsizeiptr>(values.size() * sizeof(T)), values.data(),
               GL_STATIC_DRAW);
  return buffer;
}

}  // namespace

ModelBuffers::ModelBuffers(const SkinnedModel& model) {
  for (size_t m = 0; m < model.meshes.size(); ++m) {
    for (const SkinnedModel::Primitive& source : model.meshes[m].primitives) {
      Primitive primitive;
      primitive.mesh = m;
      // Points into the caller's model, which therefore has to outlive these buffers unmoved.
      primitive.source = &source;
      primitive.indexCount = static_cast<int>(source.indices.size());
      glGenVertexArrays(1, &primitive.vertexArray);
      glBindVertexArray(primitive.vertexArray);
      // A missing target's offsets are zeros in a buffer: a disabled attribute's constant is
      // the context's, not the vertex array's, and would leak from one draw to the next.
      const std::vector<glm::vec3> zeros(source.positions.size(), glm::vec3(0.0f));
      const auto floats = [&](GLuint location, const std::vector<glm::vec3>& values) {
        buffers.push_back(Upload(values.empty() ? zeros : values, GL_ARRAY_BUFFER));
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
      };
      floats(0, source.positions);
      floats(1, source.normals);
      buffers.push_back(Upload(source.joints, GL_ARRAY_BUFFER));
      glEnableVertexAttribArray(2);
      glVertexAttribIPointer(2, 4, GL_UNSIGNED_SHORT, 0, nullptr);
      buffers.push_back(Upload(source.weights, GL_ARRAY_BUFFER));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
      static const std::vector<glm::vec3> kNone;
      for (size_t t = 0; t < kMorphTargets; ++t) {
        // Target 0 takes locations 4 and 5, target 1 takes 6 and 7: positions first, then normals.
        const auto location = static_cast<GLuint>(4 + 2 * t);
        floats(location, t < source.morphPositions.size() ? source.morphPositions[t] : kNone);
        floats(location + 1, t < source.morphNormals.size() ? source.morphNormals[t] : kNone);
      }
      // The index buffer's binding is stored in the vertex array, so it is uploaded while that is
      // bound, and the array is unbound before anything else can replace it.
      buffers.push_back(Upload(source.indices, GL_ELEMENT_ARRAY_BUFFER));
      glBindVertexArray(0);
      primitives.push_back(primitive);
    }
  }
}

ModelBuffers::~ModelBuffers() {
  for (const Primitive& primitive : primitives) {
    glDeleteVertexArrays(1, &primitive.vertexArray);
  }
  glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
}

}  // namespace platform::gpu
