#pragma once
// GPU copies of the primitive meshes, built the first time a key is drawn and shared
// by every renderer with that key from then on.
#include <memory>
#include <vector>

#include "render/Gl.h"
#include "render/PrimitiveMesh.h"

namespace ml {

struct GpuMesh {
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  GLsizei indexCount = 0;
};

class MeshCache {
 public:
  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  const GpuMesh& Get(const MeshKey& key);
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    MeshKey key;
    GpuMesh mesh;
  };
  std::vector<Entry> entries_;
  size_t lastHit_ = 0;
};

}  // namespace ml
