/*
 * Turns two shader sources into a linked program, or into an error with no GL object left behind.
 * Build compiles both stages, links them and hands the program to a GlProgram, which deletes it
 * when destroyed. The full GL log goes to the application log, while the caller's error gets a
 * short sentence.
 */
#include "platform/gpu/GlProgram.h"

#include <GLES3/gl3.h>

#include <vector>

#include "platform/log/Log.h"

namespace platform::gpu {

namespace {

std::string ShaderLog(GLuint shader) {
  // GL counts the terminating zero in the length and reports 0 when there is no log; at least one
  // zeroed char makes that case an empty string.
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
  glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

std::string ProgramLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
  glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

// Returns 0 on failure, which GL never uses as a shader's name.
GLuint Compile(const std::string& name, GLenum stage, const char* source, std::string* error) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) {
    return shader;
  }
  const char* what = stage == GL_VERTEX_SHADER ? "vertex" : "fragment";
  const std::string log = ShaderLog(shader);
  platform::Log::Error("gpu: the {0} shader of \"{1}\" does not compile: {2}", what, name, log);
  *error = name + ": the " + what + " shader does not compile";
  glDeleteShader(shader);
  return 0;
}

}  // namespace

std::unique_ptr<GlProgram> GlProgram::Build(const std::string& name, const char* vertexSource,
                                            const char* fragmentSource, std::string* error) {
  const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource, error);
  if (vertex == 0) {
    return nullptr;
  }
  const GLuint fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource, error);
  if (fragment == 0) {
    glDeleteShader(vertex);
    return nullptr;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Deleting an attached shader only marks it: it lives until the program goes, so the program
  // becomes its sole owner, whether or not the link succeeded.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    // The log belongs to the program, so it is read before the program is deleted.
    platform::Log::Error("gpu: the shaders of \"{0}\" do not link: {1}", name, ProgramLog(program));
    *error = name + ": the shaders do not link";
    glDeleteProgram(program);
    return nullptr;
  }
  return std::unique_ptr<GlProgram>(new GlProgram(program));
}

GlProgram::~GlProgram() {
  // Needs the context that built the program, or one sharing with it, to be current.
  glDeleteProgram(id);
}

void GlProgram::Use() const {
  glUseProgram(id);
}

int GlProgram::Uniform(const char* name) const {
  return glGetUniformLocation(id, name);
}

}  // namespace platform::gpu
