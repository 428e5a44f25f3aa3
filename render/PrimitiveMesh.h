#pragma once
// The shapes every renderer draws, generated once on the CPU and shared by every object
// with the same key. Unit shapes fill the unit cube centred on the origin (box, sphere,
// cylinder, cone) or lie in it facing +y (plane); a renderer's size scales them. Shapes
// whose round parts must not stretch are built at their real proportions: the rounded
// box at its size, the capsule at its height for a diameter of 1. Triangles wind
// counter-clockwise seen from outside.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace ml {

enum class MeshShape : uint8_t { Box, RoundedBox, Sphere, Capsule, Cylinder, Cone, Plane };

struct MeshKey {
  MeshShape shape = MeshShape::Box;
  int segments = 16;       // divisions around round shapes (at least 8)
  glm::vec3 extent{1.0f};  // box and rounded box: the size; capsule: y is the height
  float radius = 0.0f;     // rounded box: the corner radius
  bool operator==(const MeshKey&) const = default;
};

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

MeshData BuildMesh(const MeshKey& key);

// The coarser stand-in a shape casts its shadow with: the same outline at the shadow
// map's resolution (a texel is a few centimetres), for a fraction of the vertices.
// Slightly rounded boxes cast as sharp boxes of their size, strongly rounded ones with a
// single band of bevel (what a rounded box of 8 segments or fewer is), round shapes with
// half their segments.
MeshKey ShadowCasterKey(const MeshKey& key);

}  // namespace ml
