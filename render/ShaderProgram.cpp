#include "render/ShaderProgram.h"

#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace ml {
namespace {

// The defines go after the source's first line, its `#version`, which must come first.
GLuint Compile(std::string_view name, GLenum stage, const char* source, const char* defines) {
  const GLuint shader = glCreateShader(stage);
  const char* body = std::strchr(source, '\n');
  body = body ? body + 1 : source;
  const char* parts[3] = {source, defines, body};
  const GLint lengths[3] = {static_cast<GLint>(body - source), -1, -1};
  glShaderSource(shader, 3, parts, lengths);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  char log[2048] = {};
  glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
  LogError(std::string("shader ") + std::string(name) +
           (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " + log);
  glDeleteShader(shader);
  return 0;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::Build(std::string_view name, const char* vertexSource,
                          const char* fragmentSource, const char* defines) {
  const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource, defines);
  const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource, defines);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof(log), nullptr, log);
    LogError(std::string("shader ") + std::string(name) + " (link): " + log);
    glDeleteProgram(program);
    return false;
  }
  if (program_) glDeleteProgram(program_);
  program_ = program;
  return true;
}

}  // namespace ml
