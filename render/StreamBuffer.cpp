#include "render/StreamBuffer.h"

#include <algorithm>

namespace ml {

StreamBuffer::~StreamBuffer() {
  for (GLuint& b : buffers_) {
    if (b) glDeleteBuffers(1, &b);
  }
}

GLuint StreamBuffer::Upload(const void* data, size_t bytes) {
  const size_t i = next_;
  next_ = (next_ + 1) % kCount;
  if (!buffers_[i]) glGenBuffers(1, &buffers_[i]);
  glBindBuffer(GL_ARRAY_BUFFER, buffers_[i]);
  if (bytes > capacity_[i]) {
    // Room for growth, so a slowly rising count does not reallocate every frame.
    capacity_[i] = std::max({bytes + bytes / 2, capacity_[i] * 2, size_t{4096}});
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_[i]), nullptr, GL_DYNAMIC_DRAW);
    ++reallocations_;
  }
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
  return buffers_[i];
}

}  // namespace ml
