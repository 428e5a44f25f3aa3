#pragma once
// World-space shapes and the few closest-point tests the physics layer is built on.
// Every test works through the signed distance to a shape: negative inside, so the
// same call answers "how far apart" and "how deep".
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ml {

struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};

  bool Overlaps(const Aabb& other) const {
    return min.x <= other.max.x && max.x >= other.min.x && min.y <= other.max.y &&
           max.y >= other.min.y && min.z <= other.max.z && max.z >= other.min.z;
  }
  Aabb Expanded(float margin) const { return {min - glm::vec3(margin), max + glm::vec3(margin)}; }
};

inline Aabb Union(const Aabb& a, const Aabb& b) {
  return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

enum class ShapeKind { Box, Sphere, Capsule };

struct WorldShape {
  ShapeKind kind = ShapeKind::Sphere;
  glm::vec3 center{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 halfExtents{0.0f};  // box
  float radius = 0.0f;          // sphere and capsule
  glm::vec3 segmentA{0.0f};     // capsule: the ends of its inner segment
  glm::vec3 segmentB{0.0f};

  static WorldShape Box(const glm::vec3& center, const glm::quat& rotation,
                        const glm::vec3& halfExtents);
  static WorldShape Sphere(const glm::vec3& center, float radius);
  static WorldShape Capsule(const glm::vec3& a, const glm::vec3& b, float radius);
  bool IsRound() const { return kind != ShapeKind::Box; }
};

// The surface point of a shape nearest to a query point, the signed distance to it
// and the outward normal there.
struct SurfaceHit {
  float distance = 0.0f;
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec3 point{0.0f};
};

// The point of a segment that comes deepest into (or nearest to) a shape, as the
// fraction `t` along the segment, with the surface hit seen from that point.
struct SegmentHit {
  float t = 0.0f;
  SurfaceHit hit;
};

Aabb Bounds(const WorldShape& shape);
SurfaceHit ClosestToPoint(const WorldShape& shape, const glm::vec3& point);
SegmentHit ClosestToSegment(const WorldShape& shape, const glm::vec3& a, const glm::vec3& b);
// True when the shapes interpenetrate; shapes that only touch do not overlap.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

}  // namespace ml
