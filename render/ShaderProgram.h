#pragma once
// A linked GLSL ES 3.00 program. Compile and link errors are logged with the program's
// name and leave the program empty, so a broken shader shows as missing geometry.
#include <string_view>

#include <glm/glm.hpp>

#include "render/Gl.h"

namespace ml {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // `defines` (lines of `#define NAME VALUE`) choose a variant of the sources.
  bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource,
             const char* defines = "");
  bool valid() const { return program_ != 0; }
  void Use() const { glUseProgram(program_); }
  GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

 private:
  GLuint program_ = 0;
};

}  // namespace ml
