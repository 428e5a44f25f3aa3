#include "engine/physics/ContactPoints.h"

#include <cmath>
#include <limits>

namespace ml {
namespace {

// A round core point (radius `radius`) of one shape against the other shape.
void RoundPoint(const glm::vec3& core, float radius, const WorldShape& other, float margin,
                bool flip, std::vector<ContactPoint>& out) {
  const SurfaceHit hit = ClosestToPoint(other, core);
  const float gap = hit.distance - radius;
  if (gap >= margin) return;
  out.push_back({hit.point, flip ? -hit.normal : hit.normal, -gap});
}

struct Face {
  glm::vec3 center;
  glm::vec3 normal;  // outward
  glm::vec3 u, v;    // in-plane axes
  float halfU, halfV;
};

Face FaceOf(const WorldShape& box, const glm::mat3& axes, int axis, float side) {
  const int iu = (axis + 1) % 3;
  const int iv = (axis + 2) % 3;
  return {box.center + axes[axis] * (side * box.halfExtents[axis]),
          axes[axis] * side,
          axes[iu],
          axes[iv],
          box.halfExtents[iu],
          box.halfExtents[iv]};
}

// Keeps the part of a polygon where dot(p, axis) <= limit.
int Clip(const glm::vec3* in, int count, const glm::vec3& axis, float limit, glm::vec3* out) {
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const glm::vec3& p = in[i];
    const glm::vec3& q = in[(i + 1) % count];
    const float dp = glm::dot(p, axis) - limit;
    const float dq = glm::dot(q, axis) - limit;
    if (dp <= 0.0f) out[kept++] = p;
    if ((dp < 0.0f) != (dq < 0.0f) && dp != dq) out[kept++] = p + (q - p) * (dp / (dp - dq));
  }
  return kept;
}

// Box against box: the face of least overlap is the reference; the other box's most
// opposed face is clipped to it, and its points below the face are the contacts.
void BoxAgainstBox(const WorldShape& a, const WorldShape& b, float margin,
                   std::vector<ContactPoint>& out) {
  const glm::mat3 axesA = glm::mat3_cast(a.rotation);
  const glm::mat3 axesB = glm::mat3_cast(b.rotation);
  const glm::vec3 offset = a.center - b.center;
  auto reach = [](const WorldShape& box, const glm::mat3& axes, const glm::vec3& n) {
    return box.halfExtents.x * std::abs(glm::dot(axes[0], n)) +
           box.halfExtents.y * std::abs(glm::dot(axes[1], n)) +
           box.halfExtents.z * std::abs(glm::dot(axes[2], n));
  };
  float best = std::numeric_limits<float>::max();
  bool referenceIsA = false;
  int referenceAxis = 0;
  for (int owner = 0; owner < 2; ++owner) {
    const glm::mat3& axes = owner == 0 ? axesB : axesA;  // prefer the other box's faces on ties
    for (int i = 0; i < 3; ++i) {
      const float overlap =
          reach(a, axesA, axes[i]) + reach(b, axesB, axes[i]) - std::abs(glm::dot(offset, axes[i]));
      if (overlap < -margin) return;
      if (overlap < best - 1e-4f) {
        best = overlap;
        referenceIsA = owner == 1;
        referenceAxis = i;
      }
    }
  }
  const WorldShape& reference = referenceIsA ? a : b;
  const WorldShape& incident = referenceIsA ? b : a;
  const glm::mat3& refAxes = referenceIsA ? axesA : axesB;
  const glm::mat3& incAxes = referenceIsA ? axesB : axesA;
  const glm::vec3 toward = incident.center - reference.center;
  const float side = glm::dot(toward, refAxes[referenceAxis]) < 0.0f ? -1.0f : 1.0f;
  const Face face = FaceOf(reference, refAxes, referenceAxis, side);

  int incAxis = 0;
  for (int i = 1; i < 3; ++i) {
    if (std::abs(glm::dot(incAxes[i], face.normal)) >
        std::abs(glm::dot(incAxes[incAxis], face.normal))) {
      incAxis = i;
    }
  }
  const float incSide = glm::dot(incAxes[incAxis], face.normal) > 0.0f ? -1.0f : 1.0f;
  const Face inc = FaceOf(incident, incAxes, incAxis, incSide);
  glm::vec3 polygon[8] = {inc.center + inc.u * inc.halfU + inc.v * inc.halfV,
                          inc.center - inc.u * inc.halfU + inc.v * inc.halfV,
                          inc.center - inc.u * inc.halfU - inc.v * inc.halfV,
                          inc.center + inc.u * inc.halfU - inc.v * inc.halfV};
  glm::vec3 scratch[8];
  int count = 4;
  const float tolerance = 1e-4f;
  const float du = glm::dot(face.center, face.u);
  const float dv = glm::dot(face.center, face.v);
  count = Clip(polygon, count, face.u, du + face.halfU + tolerance, scratch);
  count = Clip(scratch, count, -face.u, -du + face.halfU + tolerance, polygon);
  count = Clip(polygon, count, face.v, dv + face.halfV + tolerance, scratch);
  count = Clip(scratch, count, -face.v, -dv + face.halfV + tolerance, polygon);
  const glm::vec3 push = referenceIsA ? -face.normal : face.normal;  // out of the other box
  for (int i = 0; i < count; ++i) {
    const float separation = glm::dot(polygon[i] - face.center, face.normal);
    if (separation < margin) out.push_back({polygon[i], push, -separation});
  }
}

// The core points of a round shape against any shape: a sphere's centre, or a
// capsule's two ends and, when it lies across something, its deepest inner point.
void RoundAgainst(const WorldShape& round, const WorldShape& other, float margin, bool flip,
                  std::vector<ContactPoint>& out) {
  if (round.kind == ShapeKind::Sphere) {
    RoundPoint(round.center, round.radius, other, margin, flip, out);
    return;
  }
  if (other.IsRound()) {
    const SegmentHit deepest = ClosestToSegment(other, round.segmentA, round.segmentB);
    RoundPoint(glm::mix(round.segmentA, round.segmentB, deepest.t), round.radius, other, margin,
               flip, out);
    return;
  }
  RoundPoint(round.segmentA, round.radius, other, margin, flip, out);
  RoundPoint(round.segmentB, round.radius, other, margin, flip, out);
  const SegmentHit deepest = ClosestToSegment(other, round.segmentA, round.segmentB);
  if (deepest.t > 0.02f && deepest.t < 0.98f) {
    RoundPoint(glm::mix(round.segmentA, round.segmentB, deepest.t), round.radius, other, margin,
               flip, out);
  }
}

}  // namespace

void CollideShapes(const WorldShape& a, const WorldShape& b, float margin,
                   std::vector<ContactPoint>& out) {
  if (!a.IsRound() && !b.IsRound()) {
    BoxAgainstBox(a, b, margin, out);
  } else if (a.IsRound()) {
    RoundAgainst(a, b, margin, false, out);
  } else {
    RoundAgainst(b, a, margin, true, out);
  }
}

}  // namespace ml
