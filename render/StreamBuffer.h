#pragma once
// A vertex buffer rewritten every frame (instances, particles, UI vertices). It rotates
// through a few GL buffers, so a frame never writes into storage an earlier frame may still
// be drawing from, and each buffer keeps its storage: once warm, an upload is a plain copy,
// with no new storage in the driver and no wait.
#include <array>
#include <cstddef>

#include "render/Gl.h"

namespace ml {

class StreamBuffer {
 public:
  StreamBuffer() = default;
  ~StreamBuffer();
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  // Copies `bytes` into the next buffer (grown first if it is too small), leaves it bound
  // to GL_ARRAY_BUFFER and returns it.
  GLuint Upload(const void* data, size_t bytes);
  // Times a buffer had to get new storage: stops growing once the frames are warm.
  int reallocations() const { return reallocations_; }

 private:
  static constexpr size_t kCount = 3;
  std::array<GLuint, kCount> buffers_{};
  std::array<size_t, kCount> capacity_{};
  size_t next_ = 0;
  int reallocations_ = 0;
};

}  // namespace ml
