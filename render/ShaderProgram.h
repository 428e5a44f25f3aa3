#pragma once
// A linked GLSL ES 3.00 program, built in two steps: `Start` hands the sources to the GL
// to compile and link and asks nothing back; `Finish`, the first time a draw needs the
// program, asks whether it linked. In the browser each question waits for the GPU's
// process to finish all it was given, so programs started early compile there while
// the page goes on loading. Compile and link errors are logged with the program's name
// and leave the program empty, so a broken shader shows as missing geometry.
#include <string>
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

  // `defines` (lines of `#define NAME VALUE`) choose a variant of the sources. Starting
  // again drops what was started or built before.
  void Start(std::string_view name, const char* vertexSource, const char* fragmentSource,
             const char* defines = "");
  // Whether the started program linked, waiting for the GL the first time; false if it
  // was never started.
  bool Finish();

  bool started() const { return program_ != 0 || finished_; }
  // Whether it built; only true once finished.
  bool valid() const { return finished_ && program_ != 0; }
  void Use() const { glUseProgram(program_); }
  GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

 private:
  void Release();
  bool Compiled(GLuint shader, const char* stage) const;

  std::string name_;
  GLuint program_ = 0, vertex_ = 0, fragment_ = 0;
  bool finished_ = false;
};

}  // namespace ml
