/*
 * Builds a GL program from two sources and puts off asking for the result. Start issues the GL
 * calls and keeps the names of both shaders and the program; Finish checks the link once, logs
 * failures and drops the shaders. All of it needs a current GL context.
 */
#include "render/ShaderProgram.h"

#include <cstring>

#include "engine/core/Log.h"

namespace ml {
namespace {

// The defines go after the source's first line, its `#version`, which must come first.
GLuint StartShader(GLenum stage, const char* source, const char* defines) {
  const GLuint shader = glCreateShader(stage);
  const char* body = std::strchr(source, '\n');
  // A source without a newline leaves the first part empty, so the defines come before all of it.
  body = body ? body + 1 : source;
  const char* parts[3] = {source, defines, body};
  // A length of -1 means the part ends at its null. The defines need a closing newline of their
  // own, or their last line would run into the body.
  const GLint lengths[3] = {static_cast<GLint>(body - source), -1, -1};
  glShaderSource(shader, 3, parts, lengths);
  glCompileShader(shader);
  return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  Release();
}

void ShaderProgram::Release() {
  if (vertex_) glDeleteShader(vertex_);
  if (fragment_) glDeleteShader(fragment_);
  if (program_) glDeleteProgram(program_);
  // Zeroed names make a second call do nothing.
  vertex_ = fragment_ = program_ = 0;
  finished_ = false;
}

void ShaderProgram::Start(std::string_view name, const char* vertexSource,
                          const char* fragmentSource, const char* defines) {
  Release();
  name_ = name;
  vertex_ = StartShader(GL_VERTEX_SHADER, vertexSource, defines);
  fragment_ = StartShader(GL_FRAGMENT_SHADER, fragmentSource, defines);
  program_ = glCreateProgram();
  glAttachShader(program_, vertex_);
  glAttachShader(program_, fragment_);
  glLinkProgram(program_);
}

bool ShaderProgram::Compiled(GLuint shader, const char* stage) const {
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return true;
  char log[2048] = {};
  glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
  LogError("shader " + name_ + " (" + stage + "): " + log);
  return false;
}

bool ShaderProgram::Finish() {
  if (finished_ || !program_) return valid();
  // Set before the check, so that a failed link is not queried or logged again.
  finished_ = true;
  GLint linked = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    // A stage that did not compile says why; only when both did is the link at fault.
    const bool vertexCompiled = Compiled(vertex_, "vertex");
    const bool fragmentCompiled = Compiled(fragment_, "fragment");
    if (vertexCompiled && fragmentCompiled) {
      char log[2048] = {};
      glGetProgramInfoLog(program_, sizeof(log), nullptr, log);
      LogError("shader " + name_ + " (link): " + log);
    }
    glDeleteProgram(program_);
    program_ = 0;
  }
  // On success the shaders are still attached, so the GL only marks them and frees them with the
  // program.
  glDeleteShader(vertex_);
  glDeleteShader(fragment_);
  vertex_ = fragment_ = 0;
  return valid();
}

}  // namespace ml
