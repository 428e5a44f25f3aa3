/*
 * Looks meshes up by key in a flat list, and on a miss runs BuildMesh and uploads the result;
 * entries stay until the cache is destroyed, so both need a current GL context.
 */
#include "render/MeshCache.h"

#include <cstddef>

namespace ml {
namespace {

GpuMesh Upload(const MeshData& data) {
  GpuMesh mesh;
  glGenVertexArrays(1, &mesh.vertexArray);
  glBindVertexArray(mesh.vertexArray);
  glGenBuffers(1, &mesh.vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  // The attribute records the buffer bound to GL_ARRAY_BUFFER at this call, so the vertex buffer
  // must already be bound.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glGenBuffers(1, &mesh.indexBuffer);
  // The vertex array keeps this binding, so it must be made before the array is unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)), data.indices.data(),
               GL_STATIC_DRAW);
  mesh.indexCount = static_cast<GLsizei>(data.indices.size());
  glBindVertexArray(0);
  return mesh;
}

}  // namespace

MeshCache::~MeshCache() {
  for (Entry& e : entries_) {
    glDeleteVertexArrays(1, &e.mesh.vertexArray);
    glDeleteBuffers(1, &e.mesh.vertexBuffer);
    glDeleteBuffers(1, &e.mesh.indexBuffer);
  }
}

const GpuMesh& MeshCache::Get(const MeshKey& key) {
  // The bounds test covers the empty cache, where lastHit_ is 0.
  if (lastHit_ < entries_.size() && entries_[lastHit_].key == key) return entries_[lastHit_].mesh;
  for (size_t i = 0; i < entries_.size(); ++i) {
    // Keys compare exactly: cylinders of 4 and 8 segments both build with 8, yet take two entries.
    if (entries_[i].key == key) {
      lastHit_ = i;
      return entries_[i].mesh;
    }
  }
  // Growing the vector can move its entries, so a reference from an earlier Get may dangle after a
  // miss.
  entries_.push_back({key, Upload(BuildMesh(key))});
  lastHit_ = entries_.size() - 1;
  return entries_.back().mesh;
}

}  // namespace ml
