#pragma once

#include <memory>
#include <string>

namespace platform::gpu {

// A linked pair of GLSL ES 3.00 shaders on the current context. Built once, when its drawer
// starts; a shader that does not compile or link logs its log as an error and gives none.
class GlProgram {
 public:
  // None, with "<name>: ..." in `error`, when a stage does not compile or the two do not link.
  static std::unique_ptr<GlProgram> Build(const std::string& name, const char* vertexSource,
                                          const char* fragmentSource, std::string* error);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  unsigned Id() const { return id; }
  void Use() const;
  // The location of a uniform; -1 when the program has none of that name.
  int Uniform(const char* name) const;

 private:
  explicit GlProgram(unsigned id) : id(id) {}

  unsigned id;
};

}  // namespace platform::gpu
